// Construction of syntax tree nodes. Every node comes from the compiler's chunked memory and
// records the scanner's file and line when it is made.
#include <cstring>
#include <new>
#include <strings.h>

#include "console/ast.h"
#include "console/scan.h"
#include "core/stringTable.h"

// Takes raw bytes from the compiler, then runs the constructors on them with placement new. That
// step sets the default field values and makes virtual calls work, so a node must not be used from
// consoleAlloc memory without it. The bytes must be aligned for T, which for FloatNode includes an
// F64.
template <class T> static T* allocNode()
{
   void* mem = Compiler::consoleAlloc(sizeof(T));
   return new (mem) T();
}

// Runs inside allocNode, before alloc fills in anything, so a line passed to alloc overwrites the
// one stamped here. The file has no such argument. By the time of a reduction the scanner may have
// read past the start of the construct, which is why statements such as loops are given their
// line.
StmtNode::StmtNode()
{
   dbgFileName = ScriptScanner::currentFile();
   dbgLineNumber = ScriptScanner::currentLine();
}

// Walks the list on each call, so building a long list by appending to its head takes quadratic
// time. Appending to the last node instead avoids the walk.
void StmtNode::append(StmtNode* n)
{
   getTail()->next = n;
}

// Counts from this node, not from the head of the list. A node without a successor returns itself,
// so the result is never null.
StmtNode* StmtNode::getTail()
{
   StmtNode* walk = this;
   while (walk->next)
      walk = walk->next;
   return walk;
}

void StmtNode::setPackage(StringTableEntry) {}

BreakStmtNode* BreakStmtNode::alloc(S32 line)
{
   BreakStmtNode* n = allocNode<BreakStmtNode>();
   n->dbgLineNumber = line;
   return n;
}

ContinueStmtNode* ContinueStmtNode::alloc(S32 line)
{
   ContinueStmtNode* n = allocNode<ContinueStmtNode>();
   n->dbgLineNumber = line;
   return n;
}

ReturnStmtNode* ReturnStmtNode::alloc(S32 line, ExprNode* expr)
{
   ReturnStmtNode* n = allocNode<ReturnStmtNode>();
   n->dbgLineNumber = line;
   n->expr = expr;
   return n;
}

// testExpr is stored without being looked at, since for a switch case it is still a list of values
// at this point.
IfStmtNode* IfStmtNode::alloc(S32 line, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                              bool propagate)
{
   IfStmtNode* n = allocNode<IfStmtNode>();
   n->dbgLineNumber = line;
   n->testExpr = testExpr;
   n->ifBlock = ifBlock;
   n->elseBlock = elseBlock;
   n->propagate = propagate;
   return n;
}

// The tests of the case chain of a switch: each case's values compared with the switch
// expression, several values joined with ||.
ExprNode* IfStmtNode::getSwitchOR(ExprNode* left, ExprNode* list, bool string)
{
   // Stays null when the list is empty, and the caller then stores that null as the test.
   ExprNode* test = nullptr;
   // With switch expression x and the values 1, 2, 3 the rounds give `1 == x`, then `(1 == x) ||
   // (2 == x)`, then `((1 == x) || (2 == x)) || (3 == x)`. The tree leans left and keeps the
   // values in source order.
   for (ExprNode* v = list; v;)
   {
      // Read the successor before the link is cleared, or the rest of the list is lost. The link
      // has to go because v becomes an operand: left in place, a walk along next from it would run
      // on into the other values.
      ExprNode* next = (ExprNode*)v->next;
      v->next = nullptr;
      // left is not copied. The same node becomes the right operand of each comparison in the
      // whole chain, so a change made to it through one comparison is seen by the others.
      ExprNode* cmp = string ? (ExprNode*)StreqExprNode::alloc(v, left, true)
                             : (ExprNode*)IntBinaryExprNode::alloc(ScriptScanner::OpEQ, v, left);
      // The constructor stamped the scanner's present line, which can lie well past the case; the
      // comparison takes the line of its if node instead.
      cmp->dbgLineNumber = dbgLineNumber;
      if (test)
      {
         test = IntBinaryExprNode::alloc(ScriptScanner::OpOR, test, cmp);
         test->dbgLineNumber = dbgLineNumber;
      }
      else
         test = cmp;
      v = next;
   }
   return test;
}

void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
   // For case A, case B and a default body, A has propagate set and B as its else block, while B
   // has it clear and the body as its else block. Both tests are rewritten, and the loop ends at B
   // before the body could be cast to IfStmtNode.
   for (IfStmtNode* c = this; c;)
   {
      c->testExpr = c->getSwitchOR(left, c->testExpr, string);
      c = c->propagate ? (IfStmtNode*)c->elseBlock : nullptr;
   }
}

// Nothing is dereferenced here, so a loop form that lacks an initialiser or end expression can
// pass null for it.
LoopStmtNode* LoopStmtNode::alloc(S32 line, ExprNode* testExpr, ExprNode* initExpr,
                                  ExprNode* endLoopExpr, StmtNode* loopBlock, bool isDoLoop)
{
   LoopStmtNode* n = allocNode<LoopStmtNode>();
   n->dbgLineNumber = line;
   n->testExpr = testExpr;
   n->initExpr = initExpr;
   n->endLoopExpr = endLoopExpr;
   n->loopBlock = loopBlock;
   n->isDoLoop = isDoLoop;
   return n;
}

// Like the other expression kinds it takes no line: the constructor's stamp stands unless the
// caller changes it, as getSwitchOR does.
FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   FloatBinaryExprNode* n = allocNode<FloatBinaryExprNode>();
   n->op = op;
   n->left = left;
   n->right = right;
   return n;
}

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   IntBinaryExprNode* n = allocNode<IntBinaryExprNode>();
   n->op = op;
   n->left = left;
   n->right = right;
   return n;
}

StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
   StreqExprNode* n = allocNode<StreqExprNode>();
   n->left = left;
   n->right = right;
   n->eq = eq;
   return n;
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* n = allocNode<StrcatExprNode>();
   n->left = left;
   n->right = right;
   n->appendChar = appendChar;
   return n;
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   CommaCatExprNode* n = allocNode<CommaCatExprNode>();
   n->left = left;
   n->right = right;
   return n;
}

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* n = allocNode<IntUnaryExprNode>();
   n->op = op;
   n->expr = expr;
   return n;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* n = allocNode<FloatUnaryExprNode>();
   n->op = op;
   n->expr = expr;
   return n;
}

VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
   VarNode* n = allocNode<VarNode>();
   n->varName = varName;
   n->arrayIndex = arrayIndex;
   return n;
}

IntNode* IntNode::alloc(S32 value)
{
   IntNode* n = allocNode<IntNode>();
   n->value = value;
   return n;
}

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr,
                                                ExprNode* falseExpr)
{
   ConditionalExprNode* n = allocNode<ConditionalExprNode>();
   n->testExpr = testExpr;
   n->trueExpr = trueExpr;
   n->falseExpr = falseExpr;
   return n;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* n = allocNode<FloatNode>();
   n->value = value;
   return n;
}

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
   StrConstNode* n = allocNode<StrConstNode>();
   // strlen leaves out the terminator, so both the allocation and the copy add 1: "abc" has length
   // 3 and takes 4 bytes. The copy lets the caller reuse its buffer. str must not be null, and
   // text after an embedded zero byte is dropped.
   size_t len = strlen(str);
   n->str = (char*)Compiler::consoleAlloc((U32)len + 1);
   memcpy(n->str, str, len + 1);
   n->tag = tag;
   n->doc = doc;
   return n;
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
   ConstantNode* n = allocNode<ConstantNode>();
   n->value = value;
   return n;
}

AssignExprNode* AssignExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* n = allocNode<AssignExprNode>();
   n->varName = varName;
   n->expr = expr;
   n->arrayIndex = arrayIndex;
   return n;
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex,
                                          ExprNode* expr, S32 op)
{
   AssignOpExprNode* n = allocNode<AssignOpExprNode>();
   n->varName = varName;
   n->expr = expr;
   n->arrayIndex = arrayIndex;
   n->op = op;
   return n;
}

TTagSetStmtNode* TTagSetStmtNode::alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr)
{
   TTagSetStmtNode* n = allocNode<TTagSetStmtNode>();
   n->tag = tag;
   n->valueExpr = valueExpr;
   n->stringExpr = stringExpr;
   return n;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* n = allocNode<TTagDerefNode>();
   n->expr = expr;
   return n;
}

TTagExprNode* TTagExprNode::alloc(StringTableEntry tag)
{
   TTagExprNode* n = allocNode<TTagExprNode>();
   n->tag = tag;
   return n;
}

FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace,
                                          ExprNode* args, bool dot)
{
   FuncCallExprNode* n = allocNode<FuncCallExprNode>();
   n->funcName = funcName;
   n->nameSpace = nameSpace;
   n->args = args;
   // dot is tested first, so a method call stays one whatever nameSpace holds. The null test must
   // come before strcasecmp, which needs a valid string. Case is ignored: `Parent::f()` and
   // `PARENT::f()` are both ParentCall, while `Foo::f()` and plain `f()` are FunctionCall.
   if (dot)
      n->callType = MethodCall;
   else if (nameSpace && !strcasecmp(nameSpace, "Parent"))
      n->callType = ParentCall;
   else
      n->callType = FunctionCall;
   return n;
}

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
   SlotAccessNode* n = allocNode<SlotAccessNode>();
   n->objectExpr = objectExpr;
   n->arrayExpr = arrayExpr;
   n->slotName = slotName;
   return n;
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr,
                                                      bool recurse)
{
   InternalSlotAccessNode* n = allocNode<InternalSlotAccessNode>();
   n->objectExpr = objectExpr;
   n->slotExpr = slotExpr;
   n->recurse = recurse;
   return n;
}

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr,
                                      StringTableEntry slotName, ExprNode* valueExpr)
{
   SlotAssignNode* n = allocNode<SlotAssignNode>();
   n->objectExpr = objectExpr;
   n->arrayExpr = arrayExpr;
   n->slotName = slotName;
   n->valueExpr = valueExpr;
   return n;
}

SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, StringTableEntry slotName,
                                          ExprNode* arrayExpr, S32 op, ExprNode* valueExpr)
{
   SlotAssignOpNode* n = allocNode<SlotAssignOpNode>();
   n->objectExpr = objectExpr;
   n->arrayExpr = arrayExpr;
   n->slotName = slotName;
   n->op = op;
   n->valueExpr = valueExpr;
   return n;
}

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr,
                                      ExprNode* argList, StringTableEntry parentObject,
                                      SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                      bool structDecl, bool classNameInternal, bool isMessage)
{
   ObjectDeclNode* n = allocNode<ObjectDeclNode>();
   n->classNameExpr = classNameExpr;
   n->objectNameExpr = objectNameExpr;
   n->argList = argList;
   n->slotDecls = slotDecls;
   n->subObjects = subObjects;
   n->structDecl = structDecl;
   n->isClassNameInternal = classNameInternal;
   n->isMessage = isMessage;
   // A caller without a parent object may pass null; the field then gets the table's entry for the
   // empty string, so it can be read as a string without a null test.
   n->parentObject = parentObject ? parentObject : StringTable->insert("");
   return n;
}

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(StringTableEntry fnName, StringTableEntry nameSpace,
                                                  VarNode* args, StmtNode* stmts)
{
   // The body is built before this node, so the stamped line is where the scanner stands after it;
   // a caller that wants another line has to use setLine.
   FunctionDeclStmtNode* n = allocNode<FunctionDeclStmtNode>();
   n->fnName = fnName;
   n->args = args;
   n->stmts = stmts;
   n->nameSpace = nameSpace;
   // The package name can only come later, through setPackage, because a block around the function
   // is reduced after its contents.
   n->package = nullptr;
   return n;
}
