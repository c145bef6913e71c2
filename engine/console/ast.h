/*
 * Defines the tree that carries a script from the parser to the code words. It grows bottom up:
 * each static alloc takes children that already exist, and siblings (statements, arguments, case
 * values) are chained through StmtNode::next. ExprNode derives from StmtNode and adds passes that
 * take a result type, so an expression can stand wherever a statement can. A switch is held as a
 * chain of IfStmtNodes whose tests propagateSwitchExpr has to rewrite before the tree is compiled.
 * Fields that alloc does not fill, such as offsets and subtypes, start at defaults and are left to
 * later steps.
 */
#pragma once
// Syntax tree of the script language. The parser builds one node per reduction; every node
// records the file and line at which it was made. Nodes live in the compiler's chunked
// memory (Compiler::consoleAlloc) and are released all at once after each compilation.
//
// Each node knows its size in code words (precompile pass) and how to write itself (compile
// pass); expressions are compiled for a requested result type (Compiler::TypeReq) and
// convert where what they produce differs.
#include "platform/types.h"
#include "console/compiler.h"

using Compiler::TypeReq;

// Tree dump for tests and tools: one node a line, indented by depth. new[]-allocated.
struct StmtNode;
// Unlike the nodes, the returned text does not go away with the compiler's memory: the caller must
// release it with delete[].
char* dumpSyntaxTree(StmtNode* list);

// Base of the node kinds, expressions included. It is abstract: a derived type must supply the two
// statement passes and kindName. Nodes are made by the static alloc functions inside chunked
// memory, so none may be passed to delete in spite of the virtual destructor.
struct StmtNode
{
   // A node has a single link, so it can be in only one list at a time. getSwitchOR therefore
   // clears it before it turns a case value into an operand.
   StmtNode* next = nullptr;     // next statement or argument
   // Set by the constructor from the scanner, as is the line, so a node made at any other time
   // gets whatever position the scanner reports at that moment.
   StringTableEntry dbgFileName = nullptr;
   S32 dbgLineNumber = 0;
   // Starts at 1, the height of a leaf; `a + b` over two plain variables has height 2. The alloc
   // functions do not raise it for the children they are given.
   U32 treeHeight = 1;           // levels of nodes below and including this one (parser)

   StmtNode();
   virtual ~StmtNode() {}

   // Replaces the line only; the file name from the constructor stays. It helps with nodes whose
   // alloc takes no line, when the scanner's position at the reduction is not the one wanted.
   void setLine(S32 line) { dbgLineNumber = line; }
   // The argument may itself head a list, which is then joined whole, and null leaves the list as
   // it was. It must not already be in this list: that would close a ring, and getTail would never
   // return.
   void append(StmtNode* next);
   StmtNode* getTail();

   // Size of the statement in code words (and constant table entries).
   virtual U32 precompileStmt(U32 loopCount) = 0;
   // Writes the statement from ip; returns the next ip.
   virtual U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
   // Does nothing here; FunctionDeclStmtNode overrides it. A caller can thus walk a list of mixed
   // declarations and call it on each node without testing the kind.
   virtual void setPackage(StringTableEntry packageName);

   // Kind name for the tree dump, and its fields; children are dumped by the dumper.
   virtual const char* kindName() const = 0;
   // buf belongs to the caller and holds size bytes, so an override has to keep its text within
   // that, terminator included.
   virtual void dumpFields(char* buf, U32 size) const;
   // fn is a plain function pointer and cannot capture anything, so whatever the visitor needs
   // must travel through ctx. A type that gains a child field needs its override extended, or the
   // dump will miss that child.
   virtual void forEachChild(void (*fn)(void* ctx, const char* label, StmtNode* child), void* ctx);

   void addBreakCount();
   void addBreakLine(U32 ip);
};

// Holds no link to its loop. The target reaches it as the breakPoint argument of compileStmt, so a
// statement that contains other statements has to hand down the value it received, unless it is
// itself what the break leaves.
struct BreakStmtNode : StmtNode
{
   static BreakStmtNode* alloc(S32 line);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* kindName() const override { return "BreakStmtNode"; }
};

// The counterpart of a break for continuePoint. Both targets are U32 and adjacent in compileStmt,
// so a swap would compile silently and turn one statement into the other.
struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc(S32 line);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* kindName() const override { return "ContinueStmtNode"; }
};

// With the two statement passes overridden here, a concrete expression supplies only precompile,
// compile, getPreferredType and kindName. The size precompile returns for a type must agree with
// what compile writes for that same type, or the positions of the code after it would be off.
struct ExprNode : StmtNode
{
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;

   virtual U32 precompile(TypeReq type) = 0;
   virtual U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) = 0;
   virtual TypeReq getPreferredType() = 0;
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* expr = nullptr;
   static ReturnStmtNode* alloc(S32 line, ExprNode* expr);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* kindName() const override { return "ReturnStmtNode"; }
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Serves for a plain if and for one case of a switch. In a case, testExpr at first holds the bare
// list of values linked through next; it becomes a real test only when propagateSwitchExpr runs on
// the head of the chain.
struct IfStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   StmtNode* ifBlock = nullptr;
   StmtNode* elseBlock = nullptr;
   // The offsets and the integer flag are working values, not parsed source: alloc has no argument
   // for them and leaves them at 0 and false.
   U32 endifOffset = 0;
   U32 elseOffset = 0;
   bool integer = false;
   // True means elseBlock is the next case of the same switch, and propagateSwitchExpr casts it to
   // IfStmtNode without a check. Set it only when the else block is null or an IfStmtNode; a
   // default body must come with false, which ends the chain there.
   bool propagate = false;

   static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock,
                            StmtNode* elseBlock, bool propagateThrough);
   // Call it once, on the first case. It replaces each testExpr in place, so a second call would
   // take the finished test for a case value and compare it with the switch expression again.
   void propagateSwitchExpr(ExprNode* left, bool string);
   // Takes the list apart as it goes: the values lose their next links and become operands of the
   // test it returns.
   ExprNode* getSwitchOR(ExprNode* left, ExprNode* list, bool string);

   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* kindName() const override { return "IfStmtNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// alloc takes the test before the initialiser. The test, init and end expressions share one type,
// so passing them in the order of a for header (init, test, end) would compile and put the parts
// in the wrong places.
struct LoopStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* initExpr = nullptr;
   ExprNode* endLoopExpr = nullptr;
   StmtNode* loopBlock = nullptr;
   bool isDoLoop = false;
   // The fields from here on are working values that alloc leaves at zero or false; only the
   // expressions, the block and isDoLoop describe the source.
   U32 breakOffset = 0;
   U32 continueOffset = 0;
   U32 loopBlockStartOffset = 0;
   bool integer = false;
   U32 initSize = 0, testSize = 0, blockSize = 0, endSize = 0;

   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, ExprNode* initExpr,
                              ExprNode* endLoopExpr, StmtNode* loopBlock, bool isDoLoop);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* kindName() const override { return "LoopStmtNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Shared operands of the five binary kinds. Only the float and int kinds have op set by their
// alloc; the string kinds leave it at 0, so they override dumpFields as well and must not be told
// apart by op.
struct BinaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

struct FloatBinaryExprNode : BinaryExprNode
{
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "FloatBinaryExprNode"; }
};

// compile gets one TypeReq for the whole node, so the result must have that type whichever branch
// runs, even where the branches prefer different ones, as in `x ? 1 : "a"`.
struct ConditionalExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* trueExpr = nullptr;
   ExprNode* falseExpr = nullptr;
   bool integer = false;
   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "ConditionalExprNode"; }
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Also the glue of switch tests: getSwitchOR builds it with OpEQ for a case value that is not
// compared as a string, and with OpOR between the values of one case.
struct IntBinaryExprNode : BinaryExprNode
{
   TypeReq subType = Compiler::TypeReqNone;
   U32 operand = 0;
   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   // Takes no arguments and returns nothing, so what it works out can only be kept in the node;
   // after alloc, subType is still TypeReqNone and operand 0.
   void getSubTypeOperand();
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "IntBinaryExprNode"; }
};

// Has a flag in place of an operator code. Switches on strings use it with eq true, the case value
// on the left and the switch expression on the right.
struct StreqExprNode : BinaryExprNode
{
   bool eq = true;
   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "StreqExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

struct StrcatExprNode : BinaryExprNode
{
   S32 appendChar = 0;
   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "StrcatExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "CommaCatExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

struct IntUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* expr = nullptr;
   bool integer = false;
   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "IntUnaryExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

struct FloatUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* expr = nullptr;
   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "FloatUnaryExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Doubles as a formal parameter: FunctionDeclStmtNode::args is a list of these linked through
// next. arrayIndex is null for a variable without an index.
struct VarNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* arrayIndex = nullptr;
   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "VarNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

struct IntNode : ExprNode
{
   S32 value = 0;
   U32 index = 0;   // string or float table entry
   static IntNode* alloc(S32 value);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "IntNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

struct FloatNode : ExprNode
{
   F64 value = 0;
   U32 index = 0;
   static FloatNode* alloc(F64 value);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "FloatNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

// str is a private copy in compiler memory and not a string table entry, so compare it by content
// and never by address.
struct StrConstNode : ExprNode
{
   char* str = nullptr;
   // alloc does not parse the text, so right after construction a 0 here says nothing about the
   // string's numeric value.
   F64 fVal = 0;
   U32 index = 0;
   bool tag = false;
   bool doc = false;
   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "StrConstNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

// Unlike StrConstNode it keeps the pointer handed to alloc and makes no copy, so that string must
// outlive the tree, as a string table entry does.
struct ConstantNode : ExprNode
{
   StringTableEntry value = nullptr;
   F64 fVal = 0;
   U32 index = 0;
   static ConstantNode* alloc(StringTableEntry value);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "ConstantNode"; }
   void dumpFields(char* buf, U32 size) const override;
};

// Being an expression, an assignment can be an operand or an argument as well as a statement.
// alloc takes the index before the value; both are ExprNode pointers, so a swap would compile
// silently.
struct AssignExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   TypeReq subType = Compiler::TypeReqNone;
   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "AssignExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Operator and value of a compound assignment (`++` is `+` with 1).
struct AssignDecl
{
   // Neither field has a default, so whoever makes one must set both. It is no node: it has no
   // line and no next link.
   S32 token;
   ExprNode* expr;
};

// The target is held once although it is both read and written. Rewriting `a[i] += 2` as a plain
// assignment would need arrayIndex in two places of the tree.
struct AssignOpExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   S32 op = 0;
   U32 operand = 0;
   TypeReq subType = Compiler::TypeReqNone;
   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "AssignOpExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// A statement and not an expression, so it has no result type. alloc takes no line, and the one
// stamped by the constructor stays unless setLine is called.
struct TTagSetStmtNode : StmtNode
{
   StringTableEntry tag = nullptr;
   ExprNode* valueExpr = nullptr;
   ExprNode* stringExpr = nullptr;
   static TTagSetStmtNode* alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   const char* kindName() const override { return "TTagSetStmtNode"; }
};

// Works on an operand expression, whereas TTagExprNode holds a string table entry fixed when the
// node is made.
struct TTagDerefNode : ExprNode
{
   ExprNode* expr = nullptr;
   static TTagDerefNode* alloc(ExprNode* expr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "TTagDerefNode"; }
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

struct TTagExprNode : ExprNode
{
   StringTableEntry tag = nullptr;
   static TTagExprNode* alloc(StringTableEntry tag);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "TTagExprNode"; }
};

struct FuncCallExprNode : ExprNode
{
   StringTableEntry funcName = nullptr;
   StringTableEntry nameSpace = nullptr;
   ExprNode* args = nullptr;
   // Holds one of the enum values below. alloc derives it from dot and the namespace, so code that
   // changes nameSpace afterwards must keep this in step.
   U32 callType = 0;
   enum { FunctionCall = 0, MethodCall = 1, ParentCall = 2 };
   static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace,
                                  ExprNode* args, bool dot);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "FuncCallExprNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Plain carrier for the object, name and index that the slot nodes have in common. It has no
// defaults, so all three must be set, with null for a part that is absent.
struct SlotDecl
{
   ExprNode* object;
   StringTableEntry slotName;
   ExprNode* array;
};

struct SlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "SlotAccessNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// The slot is given by an expression and not by a string table entry, so its name need not be
// known when the tree is built.
struct InternalSlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* slotExpr = nullptr;
   bool recurse = false;
   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "InternalSlotAccessNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Also serves as one field setting of an object declaration: ObjectDeclNode::slotDecls is a list
// of these linked through next.
struct SlotAssignNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr;
   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "SlotAssignNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// alloc takes the slot name before the index, the reverse of SlotAssignNode::alloc, so calls
// cannot be copied from one to the other unchanged.
struct SlotAssignOpNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   S32 op = 0;
   ExprNode* valueExpr = nullptr;
   U32 operand = 0;
   TypeReq subType = Compiler::TypeReqNone;
   static SlotAssignOpNode* alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr,
                                  S32 op, ExprNode* valueExpr);
   U32 precompile(TypeReq type) override;
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "SlotAssignOpNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Declarations nest: subObjects heads a list linked through next, and each entry can have slots
// and sub-objects of its own.
struct ObjectDeclNode : ExprNode
{
   ExprNode* classNameExpr = nullptr;
   StringTableEntry parentObject = nullptr;
   ExprNode* objectNameExpr = nullptr;
   ExprNode* argList = nullptr;
   SlotAssignNode* slotDecls = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   bool structDecl = false;     // datablock
   bool isClassNameInternal = false;
   bool isMessage = false;
   U32 failOffset = 0;
   // The first three expressions share a type, and so do the three closing flags. The compiler
   // will not catch a swap within either group, so check new calls against this order.
   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                ObjectDeclNode* subObjects, bool structDecl, bool classNameInternal,
                                bool isMessage);
   U32 precompile(TypeReq type) override;
   U32 precompileSubObject(bool);
   U32 compile(CodeWord* codeStream, U32 ip, TypeReq type) override;
   U32 compileSubObject(CodeWord* codeStream, U32 ip, bool);
   TypeReq getPreferredType() override;
   const char* kindName() const override { return "ObjectDeclNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// Carries the body of a declaration as two lists, matching slotDecls and subObjects. Order is kept
// within each list, but not between a slot and a sub-object.
struct ObjectBlockDecl
{
   SlotAssignNode* slots;
   ObjectDeclNode* decls;
};

struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry fnName = nullptr;
   VarNode* args = nullptr;
   StmtNode* stmts = nullptr;
   StringTableEntry nameSpace = nullptr;
   StringTableEntry package = nullptr;
   U32 endOffset = 0;
   // alloc does not count args, so a function with three parameters still reads 0 here until a
   // later step sets it; endOffset and endLine also wait for one.
   U32 argc = 0;
   S32 endLine = 0;              // line of the closing brace (the pair before the Return)
   static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace,
                                      VarNode* args, StmtNode* stmts);
   U32 precompileStmt(U32 loopCount) override;
   U32 compileStmt(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   void setPackage(StringTableEntry packageName) override;
   const char* kindName() const override { return "FunctionDeclStmtNode"; }
   void dumpFields(char* buf, U32 size) const override;
   void forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) override;
};

// The statement list the parser builds (top-level declarations appended as reduced).
extern StmtNode* gStatementList;
