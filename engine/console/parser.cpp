// The script parser: recursive descent over the scanner's tokens with one token of
// lookahead, building the syntax tree. Precedence, loosest first: ?: || && | ^ & (== !=)
// (< > <= >=) (@ NL TAB SPC $= !$=) (<< >>) (+ -) (* / %), prefix - ! ~ *, then field
// access, ->, --> and calls. Binary operators are left-associative, ?: right-associative;
// an assignment's right side extends as far as possible.
//
// The parser counts its nesting like a state stack (one entry per nested construct) and
// stops with "parser stack overflow" beyond MaxStackEntries; it also bounds the height of
// the tree it builds and the machine stack it uses, so deep text never overflows either.
#include "console/parser.h"

#include <csetjmp>
#include <initializer_list>
#include <cstring>
#include <strings.h>

#include "console/ast.h"
#include "console/compiler.h"
#include "console/scan.h"
#include "core/stringTable.h"

using namespace ScriptScanner;

namespace
{
// All parse state lives in this one object. Each method expects the first token of its construct
// in tok and leaves the first token after it there. Errors jump straight out through fail,
// skipping the callers' frames, so no method may keep a local with a non-trivial destructor, such
// as a std::string or std::vector; the methods hold plain pointers and numbers for that reason.
struct Parser
{
   // The lookahead token: read from the scanner but not yet consumed.
   S32 tok = 0;
   // Belongs to tok and is overwritten by advance(), so a name, number or line must be copied out
   // before moving on. For statement keywords, val.i is read as the source line.
   Value val;
   std::jmp_buf fail;
   S32 failCode = 0;
   // Entries currently held through enter(). A jump to fail skips the matching leave() calls,
   // which does no harm because run() starts again from 0.
   U32 depth = 0;
   // Frame address of run(), the point from which enter() measures how much machine stack has been
   // used.
   const char* stackBase = nullptr;

   // Machine stack the parser may use before it reports an overflow.
   static constexpr size_t StackBudget = 3u << 20;

   void advance() { tok = nextToken(val); }

   // Does not return: control resumes at the setjmp in run(), which hands back failCode. Callers
   // therefore need no error checks after expect() or expectIdent().
   [[noreturn]] void syntaxError()
   {
      reportSyntaxError("parse error");
      failCode = ScriptParser::SyntaxError;
      std::longjmp(fail, 1);
   }
   [[noreturn]] void overflow()
   {
      reportSyntaxError("parser stack overflow");
      failCode = ScriptParser::StackOverflow;
      std::longjmp(fail, 1);
   }

   // Called before a construct recurses and paired with leave() on its normal exit. Two limits are
   // tested because the entry count says nothing about how large the frames are. The subtraction
   // relies on a stack that grows downwards, so that deeper frames have lower addresses than
   // stackBase.
   void enter(U32 entries = 1)
   {
      depth += entries;
      const char* here = (const char*)__builtin_frame_address(0);
      if (depth > ScriptParser::MaxStackEntries || (size_t)(stackBase - here) > StackBudget)
         overflow();
   }
   void leave(U32 entries = 1) { depth -= entries; }

   void expect(S32 t)
   {
      if (tok != t)
         syntaxError();
      advance();
   }
   StringTableEntry expectIdent()
   {
      if (tok != TokIdent)
         syntaxError();
      // Copied before advance(), which replaces val with the value of the following token.
      StringTableEntry s = val.s;
      advance();
      return s;
   }

   // Height bookkeeping: a node is one level above its tallest child.
   template <class N> N* height(N* node, std::initializer_list<const StmtNode*> children)
   {
      // Null children are skipped and a leaf passes an empty list, so a leaf gets height 1, and
      // children of heights 2 and 5 give 6. Only the children named are looked at, not the
      // siblings linked behind them through next; where a child heads a list, heightList() is
      // needed instead.
      U32 h = 0;
      for (const StmtNode* c : children)
         if (c && c->treeHeight > h)
            h = c->treeHeight;
      node->treeHeight = h + 1;
      if (node->treeHeight > ScriptParser::MaxTreeHeight)
         overflow();
      return node;
   }
   // Takes the tallest member and not the length, so a long run of flat statements does not count
   // as a deep tree. An empty list gives 0.
   static U32 listHeight(const StmtNode* list)
   {
      U32 h = 0;
      for (; list; list = list->next)
         if (list->treeHeight > h)
            h = list->treeHeight;
      return h;
   }
   template <class N> N* heightList(N* node, std::initializer_list<const StmtNode*> lists)
   {
      U32 h = 0;
      for (const StmtNode* l : lists)
      {
         U32 lh = listHeight(l);
         if (lh > h)
            h = lh;
      }
      node->treeHeight = h + 1;
      if (node->treeHeight > ScriptParser::MaxTreeHeight)
         overflow();
      return node;
   }

   // ---- declarations and statements ---------------------------------------------------
   StmtNode* declaration()
   {
      if (tok == KwFunction)
         return functionDecl();
      if (tok == KwPackage)
         return packageDecl();
      return statement();
   }

   // There is no node for the package itself: its functions are chained through next, each is
   // marked with the package name once the closing "};" has been read, and the head of the chain
   // is returned. At least one function is required, and nothing but functions may stand inside.
   StmtNode* packageDecl()
   {
      advance();
      StringTableEntry name = expectIdent();
      expect('{');
      if (tok != KwFunction)
         syntaxError();
      StmtNode* list = nullptr;
      StmtNode* tail = nullptr;
      while (tok == KwFunction)
      {
         StmtNode* fn = functionDecl();
         if (tail)
            tail->next = fn;
         else
            list = fn;
         tail = fn;
      }
      expect('}');
      expect(';');
      for (StmtNode* s = list; s; s = s->next)
         s->setPackage(name);
      return list;
   }

   StmtNode* functionDecl()
   {
      S32 line = val.i;
      advance();
      StringTableEntry name = expectIdent();
      StringTableEntry nameSpace = nullptr;
      // The first identifier turns out to be the namespace only when :: follows. For "function
      // A::b()", name is first A, then nameSpace becomes A and name becomes b.
      if (tok == OpCOLONCOLON)
      {
         advance();
         nameSpace = name;
         name = expectIdent();
      }
      expect('(');
      VarNode* params = nullptr;
      if (tok == TokVar)
      {
         params = height(VarNode::alloc(val.s, nullptr), {});
         advance();
         while (tok == ',')
         {
            advance();
            if (tok != TokVar)
               syntaxError();
            params->append(height(VarNode::alloc(val.s, nullptr), {}));
            advance();
         }
      }
      expect(')');
      expect('{');
      StmtNode* body = statementList();
      if (tok != '}')
         syntaxError();
      // Read while '}' is still the lookahead; after advance() the scanner would already have
      // moved on to the next token, perhaps lines further down.
      S32 endLine = currentLine();
      advance();
      FunctionDeclStmtNode* fn = FunctionDeclStmtNode::alloc(name, nameSpace, params, body);
      fn->setLine(line);
      fn->endLine = endLine;
      return heightList(fn, {body});
   }

   // Statements up to '}' (or a case label inside a switch).
   StmtNode* statementList(bool inSwitch = false)
   {
      StmtNode* list = nullptr;
      StmtNode* tail = nullptr;
      // The closing token is left for the caller to check, so text that ends too early is reported
      // there. Blocks nested inside a case call this without inSwitch, which means a case label
      // within their braces does not end them but fails as a statement.
      while (tok != '}' && tok != TokEnd && !(inSwitch && (tok == KwCase || tok == KwDefault)))
      {
         StmtNode* s = statement();
         if (!s)
            continue;
         if (tail)
            tail->next = s;
         else
            list = s;
         // Goes through getTail() so that the next statement is linked behind whatever chain s may
         // bring with it.
         tail = s->getTail();
      }
      return list;
   }

   // The braces leave no node behind: a block is returned as its bare statement list, and "{}"
   // gives null, which the if and loop nodes receive as an empty body.
   StmtNode* statementBody()
   {
      if (tok == '{')
      {
         advance();
         StmtNode* list = statementList();
         expect('}');
         return list;
      }
      return statement();
   }

   // Every statement passes through here, so nested ifs and loops are counted even when they are
   // written without braces.
   StmtNode* statement()
   {
      enter();
      StmtNode* s = statementInner();
      leave();
      return s;
   }

   StmtNode* statementInner()
   {
      switch (tok)
      {
      case KwIf:
      {
         S32 line = val.i;
         advance();
         expect('(');
         ExprNode* test = expression();
         expect(')');
         StmtNode* ifBlock = statementBody();
         StmtNode* elseBlock = nullptr;
         // Tested directly after the if block, so an else belongs to the nearest if. In "if (%a)
         // if (%b) f(); else g();" the inner call takes the else and the outer one finds none.
         if (tok == KwElse)
         {
            advance();
            elseBlock = statementBody();
         }
         IfStmtNode* n = IfStmtNode::alloc(line, test, ifBlock, elseBlock, false);
         return heightList(n, {test, ifBlock, elseBlock});
      }
      case KwWhile:
      {
         S32 line = val.i;
         advance();
         expect('(');
         ExprNode* test = expression();
         expect(')');
         StmtNode* body = statementBody();
         LoopStmtNode* n = LoopStmtNode::alloc(line, test, nullptr, nullptr, body, false);
         return heightList(n, {test, body});
      }
      case KwDo:
      {
         S32 line = val.i;
         advance();
         StmtNode* body = statementBody();
         expect(KwWhile);
         expect('(');
         ExprNode* test = expression();
         expect(')');
         LoopStmtNode* n = LoopStmtNode::alloc(line, test, nullptr, nullptr, body, true);
         return heightList(n, {test, body});
      }
      case KwFor:
      {
         S32 line = val.i;
         advance();
         expect('(');
         ExprNode* init = tok == ';' ? nullptr : expression();
         expect(';');
         ExprNode* test = tok == ';' ? nullptr : expression();
         expect(';');
         ExprNode* end = tok == ')' ? nullptr : expression();
         expect(')');
         StmtNode* body = statementBody();
         // A loop without a test gets the constant 1, so "for (;;)" runs until something inside
         // leaves it, and the loop node has a test expression in every case.
         if (!test)
            test = height(IntNode::alloc(1), {});
         LoopStmtNode* n = LoopStmtNode::alloc(line, test, init, end, body, false);
         return heightList(n, {test, init, end, body});
      }
      case KwDatablock:
         return datablockDecl();
      case KwSwitch:
      case KwSwitchStr:
         return switchStmt();
      case KwBreak:
      {
         S32 line = val.i;
         advance();
         if (tok == ';')
         {
            advance();
            return BreakStmtNode::alloc(line);
         }
         // `break` as a value: the constant "break".
         ConstantNode* c = height(ConstantNode::alloc(StringTable->insert("break")), {});
         // postfixAndBinary() runs first, as the argument, and leaves its verdict in mLastStmtExpr
         // for expressionStatement() to read. So "break.f();" is accepted as a method call, while
         // "break + 1;" is a syntax error.
         return expressionStatement(postfixAndBinary(c));
      }
      case KwContinue:
      {
         S32 line = val.i;
         advance();
         expect(';');
         return ContinueStmtNode::alloc(line);
      }
      case KwReturn:
      {
         S32 line = val.i;
         advance();
         ExprNode* e = nullptr;
         if (tok != ';')
            e = expression();
         expect(';');
         return heightList(ReturnStmtNode::alloc(line, e), {e});
      }
      case TokDoc:
      {
         // A documentation token is a whole statement by itself, with no ';' expected after it.
         StrConstNode* n = StrConstNode::alloc(val.s, false, true);
         advance();
         return n;
      }
      default:
         return expressionStatement(nullptr);
      }
   }

   // StatementExpression ';' (an expression statement must be a call, an object creation or
   // an assignment). With first given, parsing goes on after that primary.
   StmtNode* expressionStatement(ExprNode* first)
   {
      bool stmtExpr = false;
      ExprNode* e = first ? first : expression(&stmtExpr);
      // No expression() call supplied the flag on this path, so it is taken from the member that
      // parsing the given primary has just set.
      if (first)
         stmtExpr = mLastStmtExpr;
      if (!stmtExpr)
         syntaxError();
      expect(';');
      return e;
   }

   // Turns a switch into a chain of if nodes, each holding the next case as its else block. The
   // first label must be a case. A default ends the chain, so a case after it fails at the '}'
   // expected here.
   StmtNode* switchStmt()
   {
      bool isString = tok == KwSwitchStr;
      advance();
      expect('(');
      ExprNode* switchExpr = expression();
      expect(')');
      expect('{');
      IfStmtNode* cases = caseList();
      expect('}');
      // The tests are built from the switch value and each case's values, so this has to wait
      // until the whole chain exists. The loop below follows elseBlock only while propagate is
      // set; on the last case that pointer is null or holds the statements of default, which are
      // not a further case.
      cases->propagateSwitchExpr(switchExpr, isString);
      // Recompute heights now that the tests exist.
      for (IfStmtNode* c = cases; c; c = c->propagate ? (IfStmtNode*)c->elseBlock : nullptr)
         if (c->testExpr && c->testExpr->treeHeight + 1 > ScriptParser::MaxTreeHeight)
            overflow();
      return cases;
   }

   // Calls itself for each following case, so every case takes one nesting entry and adds one
   // level to the tree. The limits on nesting and height thus also bound the number of cases in a
   // switch, even when their bodies are trivial.
   IfStmtNode* caseList()
   {
      if (tok != KwCase)
         syntaxError();
      enter();
      S32 line = val.i;
      advance();
      ExprNode* values = expression();
      ExprNode* tail = values;
      // Alternatives are linked through next: "case 1 or 2 or 3:" gives the list 1, 2, 3, whose
      // head is passed to the if node.
      while (tok == KwOr)
      {
         advance();
         ExprNode* v = expression();
         tail->next = v;
         tail = v;
      }
      expect(':');
      StmtNode* body = statementList(true);
      IfStmtNode* n;
      if (tok == KwDefault)
      {
         advance();
         expect(':');
         StmtNode* def = statementList(true);
         n = IfStmtNode::alloc(line, values, body, def, false);
         heightList(n, {values, body, def});
      }
      else if (tok == KwCase)
      {
         IfStmtNode* next = caseList();
         n = IfStmtNode::alloc(line, values, body, next, true);
         heightList(n, {values, body, next});
      }
      else
      {
         n = IfStmtNode::alloc(line, values, body, nullptr, false);
         heightList(n, {values, body});
      }
      leave();
      return n;
   }

   // SlotAssignment: identifier '=' Expression ';' | 'datablock' '=' Expression ';' |
   // identifier '[' IndexList ']' '=' Expression ';'
   SlotAssignNode* slotAssignment()
   {
      StringTableEntry name;
      ExprNode* index = nullptr;
      // The keyword datablock is also allowed as a field name, but the scanner delivers it as its
      // own token, so its name has to be made here. This form takes no index.
      if (tok == KwDatablock)
      {
         advance();
         name = StringTable->insert("datablock");
      }
      else
      {
         name = expectIdent();
         if (tok == '[')
         {
            advance();
            index = indexList();
            expect(']');
         }
      }
      expect('=');
      ExprNode* value = expression();
      expect(';');
      // The object is null because the slot belongs to the declaration around it, unlike the
      // assignments built in postfix(), which name their object.
      return height(SlotAssignNode::alloc(nullptr, index, name, value), {index, value});
   }

   // Stops at the first token that cannot begin a slot and leaves it to the caller. With
   // allowEmpty false, as for datablocks, at least one slot is required. The slots are linked
   // through next, so callers must measure the result with heightList().
   SlotAssignNode* slotAssignmentList(bool allowEmpty)
   {
      if (!allowEmpty && tok != TokIdent && tok != KwDatablock)
         syntaxError();
      SlotAssignNode* list = nullptr;
      StmtNode* tail = nullptr;
      while (tok == TokIdent || tok == KwDatablock)
      {
         SlotAssignNode* s = slotAssignment();
         if (tail)
            tail->next = s;
         else
            list = s;
         tail = s;
      }
      return list;
   }

   StmtNode* datablockDecl()
   {
      advance();
      StringTableEntry className = expectIdent();
      expect('(');
      StringTableEntry objName = expectIdent();
      StringTableEntry parent = StringTable->insert("");
      if (tok == ':')
      {
         advance();
         parent = expectIdent();
      }
      expect(')');
      expect('{');
      SlotAssignNode* slots = slotAssignmentList(false);
      expect('}');
      expect(';');
      ExprNode* cls = height(ConstantNode::alloc(className), {});
      ExprNode* nm = height(ConstantNode::alloc(objName), {});
      ObjectDeclNode* n =
         ObjectDeclNode::alloc(cls, nm, nullptr, parent, slots, nullptr, true, false, false);
      return heightList(n, {slots});
   }

   // A bare identifier becomes a constant, while parentheses admit any expression, so "new
   // (%type)()" picks the class at run time. postfix() uses the same rule for the name after its
   // internal-name operators.
   ExprNode* className()
   {
      if (tok == TokIdent)
      {
         ExprNode* c = height(ConstantNode::alloc(val.s), {});
         advance();
         return c;
      }
      if (tok == '(')
      {
         advance();
         ExprNode* e = expression();
         expect(')');
         return e;
      }
      syntaxError();
   }

   // Has to list exactly the tokens that unary() and primary() accept. It decides whether an
   // optional object name is present, so a new kind of primary must be added here too or it could
   // not begin a name.
   bool startsExpression() const
   {
      switch (tok)
      {
      case '(': case '-': case '!': case '~': case '*':
      case TokVar: case TokIdent: case TokInt: case TokFloat: case TokString: case TokTag:
      case KwBreak: case KwNew: case KwNewmsg:
         return true;
      default:
         return false;
      }
   }

   // new ClassName ( [name] : Parent , args ) { slots sub-objects }
   ObjectDeclNode* objectDecl()
   {
      enter();
      advance();
      ExprNode* cls = className();
      expect('(');
      bool internalName = false;
      ExprNode* name = nullptr;
      if (tok == '[')
      {
         advance();
         internalName = true;
         name = startsExpression() ? expression() : nullptr;
         expect(']');
      }
      else if (startsExpression())
         name = expression();
      if (!name)
         name = height(StrConstNode::alloc("", false), {});
      StringTableEntry parent = StringTable->insert("");
      if (tok == ':')
      {
         advance();
         parent = expectIdent();
      }
      ExprNode* args = nullptr;
      if (tok == ',')
      {
         advance();
         args = expressionList();
      }
      expect(')');
      SlotAssignNode* slots = nullptr;
      ObjectDeclNode* subs = nullptr;
      if (tok == '{')
      {
         advance();
         // Slots come before sub-objects: once the first new has been read, only further
         // sub-objects or '}' are accepted, and each sub-object needs its own ';'.
         slots = slotAssignmentList(true);
         StmtNode* subTail = nullptr;
         while (tok == KwNew)
         {
            ObjectDeclNode* sub = objectDecl();
            expect(';');
            if (subTail)
               subTail->next = sub;
            else
               subs = sub;
            subTail = sub;
         }
         expect('}');
      }
      ObjectDeclNode* n =
         ObjectDeclNode::alloc(cls, name, args, parent, slots, subs, false, internalName, false);
      heightList(n, {cls, name, args, slots, subs});
      leave();
      return n;
   }

   // newmsg ClassName ( name : Parent ) { slots }
   ObjectDeclNode* messageDecl()
   {
      // A reduced form of objectDecl(): no bracketed name, no constructor arguments and no
      // sub-objects, only slots.
      enter();
      advance();
      ExprNode* cls = className();
      expect('(');
      ExprNode* name = startsExpression() ? expression() : nullptr;
      if (!name)
         name = height(StrConstNode::alloc("", false), {});
      StringTableEntry parent = StringTable->insert("");
      if (tok == ':')
      {
         advance();
         parent = expectIdent();
      }
      expect(')');
      SlotAssignNode* slots = nullptr;
      if (tok == '{')
      {
         advance();
         slots = slotAssignmentList(true);
         expect('}');
      }
      ObjectDeclNode* n =
         ObjectDeclNode::alloc(cls, name, nullptr, parent, slots, nullptr, false, false, true);
      heightList(n, {cls, name, slots});
      leave();
      return n;
   }

   // ---- expressions ---------------------------------------------------------------------
   bool mLastStmtExpr = false;

   ExprNode* expression(bool* stmtExpr = nullptr)
   {
      enter();
      ExprNode* e = conditional();
      if (stmtExpr)
         *stmtExpr = mLastStmtExpr;
      leave();
      return e;
   }

   // The elements are joined through next, without a node for the list. A node has only one next,
   // so it can be in one list at a time.
   ExprNode* expressionList()
   {
      ExprNode* list = expression();
      ExprNode* tail = list;
      while (tok == ',')
      {
         advance();
         ExprNode* e = expression();
         tail->next = e;
         tail = e;
      }
      return list;
   }

   ExprNode* indexList()
   {
      ExprNode* e = expression();
      while (tok == ',')
      {
         advance();
         ExprNode* r = expression();
         // Folds from the left, so [1, 2, 3] becomes one expression that joins 3 to the joined
         // pair 1, 2. The callers then have a single index node however many parts were written.
         e = height(CommaCatExprNode::alloc(e, r), {e, r});
      }
      return e;
   }

   ExprNode* conditional()
   {
      ExprNode* test = binary(2);
      if (tok != '?')
         return test;
      advance();
      // The else part calls conditional() directly and not expression(), so this entry is what
      // counts a long chain of "a ? b : c ? d : e" forms.
      enter();
      ExprNode* t = expression();
      expect(':');
      ExprNode* f = conditional();
      leave();
      mLastStmtExpr = false;
      return height(ConditionalExprNode::alloc(test, t, f), {test, t, f});
   }

   // A higher number binds tighter; 0 marks a token that is not a binary operator and so ends the
   // operand.
   static S32 precedence(S32 t)
   {
      switch (t)
      {
      case OpOR: return 2;
      case OpAND: return 3;
      case '|': return 4;
      case '^': return 5;
      case '&': return 6;
      case OpEQ: case OpNE: return 7;
      case '<': case '>': case OpLE: case OpGE: return 8;
      case TokConcat: case OpSTREQ: case OpSTRNE: return 9;
      case OpSHL: case OpSHR: return 10;
      case '+': case '-': return 11;
      case '*': case '/': case '%': return 12;
      default: return 0;
      }
   }

   // opValue matters only for TokConcat, where one token kind covers several operators and the
   // scanner's value tells them apart.
   ExprNode* makeBinary(S32 op, S32 opValue, ExprNode* l, ExprNode* r)
   {
      ExprNode* n;
      switch (op)
      {
      case '+': case '-': case '*': case '/':
         n = FloatBinaryExprNode::alloc(op, l, r);
         break;
      case OpSTREQ: n = StreqExprNode::alloc(l, r, true); break;
      case OpSTRNE: n = StreqExprNode::alloc(l, r, false); break;
      case TokConcat: n = StrcatExprNode::alloc(l, r, opValue); break;
      default: n = IntBinaryExprNode::alloc(op, l, r); break;
      }
      return height(n, {l, r});
   }

   // Left-associative binary operators of precedence minPrec and tighter.
   ExprNode* binary(S32 minPrec)
   {
      ExprNode* left = unary();
      return binaryRest(left, minPrec);
   }

   // Grows left in a loop and recurses only for the right operand, one level tighter. In "1 + 2 *
   // 3" the right side of + is read with minPrec 12 and takes in 2 * 3; in "1 - 2 - 3" it stops
   // after 2, and the next round subtracts 3 from the result. A long flat chain therefore uses no
   // extra nesting but adds a level of height per operator, which is why height() needs its own
   // limit.
   ExprNode* binaryRest(ExprNode* left, S32 minPrec)
   {
      for (;;)
      {
         S32 prec = precedence(tok);
         if (!prec || prec < minPrec)
            return left;
         S32 op = tok;
         // Saved before advance(), which would replace it with the right operand's value.
         S32 opValue = val.i;
         advance();
         enter();
         ExprNode* right = binary(prec + 1);
         leave();
         left = makeBinary(op, opValue, left, right);
         mLastStmtExpr = false;
      }
   }

   // After a primary that the statement parser has read already: its postfix forms and
   // binary operators, as a whole expression.
   ExprNode* postfixAndBinary(ExprNode* primary)
   {
      mLastStmtExpr = false;
      ExprNode* e = postfix(primary);
      // Starts at 2, the loosest binary level, and the ?: below is handled here as well, because
      // conditional() would begin by reading a primary that is already consumed.
      e = binaryRest(e, 2);
      if (tok == '?')
      {
         advance();
         ExprNode* t = expression();
         expect(':');
         ExprNode* f = conditional();
         e = height(ConditionalExprNode::alloc(e, t, f), {e, t, f});
         mLastStmtExpr = false;
      }
      return e;
   }

   // Operand prefixes nest by recursion and postfix forms bind tighter, so "-%a.b" negates the
   // field, whereas "!%a == %b" compares the negated %a.
   ExprNode* unary()
   {
      enter();
      ExprNode* e;
      switch (tok)
      {
      case '-':
      {
         advance();
         ExprNode* o = unary();
         e = height(FloatUnaryExprNode::alloc('-', o), {o});
         mLastStmtExpr = false;
         break;
      }
      case '!':
      case '~':
      {
         S32 op = tok;
         advance();
         ExprNode* o = unary();
         e = height(IntUnaryExprNode::alloc(op, o), {o});
         mLastStmtExpr = false;
         break;
      }
      case '*':
      {
         advance();
         ExprNode* o = unary();
         e = height(TTagDerefNode::alloc(o), {o});
         mLastStmtExpr = false;
         break;
      }
      default:
         e = postfix(primary());
         break;
      }
      leave();
      return e;
   }

   // Reduces each form to a plain operator and an operand, so "%a++" yields the same pieces as "%a
   // += 1": '+' and a float 1. The step forms have no right side to parse and return early. They
   // exist only after a target; "++%a" is a syntax error.
   AssignDecl assignOperator()
   {
      AssignDecl d{0, nullptr};
      switch (tok)
      {
      case OpPLUSPLUS:
         advance();
         d.token = '+';
         d.expr = height(FloatNode::alloc(1), {});
         return d;
      case OpMINUSMINUS:
         advance();
         d.token = '-';
         d.expr = height(FloatNode::alloc(1), {});
         return d;
      case OpPLASN: d.token = '+'; break;
      case OpMIASN: d.token = '-'; break;
      case OpMLASN: d.token = '*'; break;
      case OpDVASN: d.token = '/'; break;
      case OpMODASN: d.token = '%'; break;
      case OpANDASN: d.token = '&'; break;
      case OpXORASN: d.token = '^'; break;
      case OpORASN: d.token = '|'; break;
      case OpSLASN: d.token = OpSHL; break;
      case OpSRASN: d.token = OpSHR; break;
      default: syntaxError();
      }
      advance();
      d.expr = expression();
      return d;
   }

   // Must match the cases of assignOperator(), which reports a syntax error for any other token.
   // Plain '=' is absent because callers test for it first.
   static bool isAssignOp(S32 t)
   {
      switch (t)
      {
      case OpPLUSPLUS: case OpMINUSMINUS: case OpPLASN: case OpMIASN: case OpMLASN:
      case OpDVASN: case OpMODASN: case OpANDASN: case OpXORASN: case OpORASN: case OpSLASN:
      case OpSRASN:
         return true;
      default:
         return false;
      }
   }

   ExprNode* callArgs(StringTableEntry fn, StringTableEntry ns, ExprNode* object)
   {
      expect('(');
      ExprNode* args = tok == ')' ? nullptr : expressionList();
      expect(')');
      // The object of a method call becomes the first argument: "%o.f(1, 2)" passes the list %o,
      // 1, 2. This overwrites object->next, so the object must not be linked into another list
      // yet.
      if (object)
      {
         object->next = args;
         args = object;
      }
      FuncCallExprNode* n = FuncCallExprNode::alloc(fn, ns, args, object != nullptr);
      heightList(n, {args});
      mLastStmtExpr = true;
      return n;
   }

   ExprNode* primary()
   {
      mLastStmtExpr = false;
      switch (tok)
      {
      case '(':
      {
         advance();
         ExprNode* e = expression();
         expect(')');
         // Clears what the inner expression set, so "(f());" is not accepted as a statement
         // although "f();" is.
         mLastStmtExpr = false;
         return e;
      }
      case TokVar:
      {
         StringTableEntry name = val.s;
         advance();
         ExprNode* index = nullptr;
         if (tok == '[')
         {
            advance();
            index = indexList();
            expect(']');
         }
         // Assignment is handled at the level of a primary, not as a loosest operator, so it may
         // follow any operator: "1 + %a = 2 + 3" is read as 1 + (%a = (2 + 3)).
         if (tok == '=')
         {
            advance();
            ExprNode* value = expression();
            mLastStmtExpr = true;
            return height(AssignExprNode::alloc(name, index, value), {index, value});
         }
         if (isAssignOp(tok))
         {
            AssignDecl d = assignOperator();
            mLastStmtExpr = true;
            return height(AssignOpExprNode::alloc(name, index, d.expr, d.token), {index, d.expr});
         }
         // Needed even though the flag was cleared on entry: an index such as the one in "%a[f()]"
         // sets it again.
         mLastStmtExpr = false;
         return height(VarNode::alloc(name, index), {index});
      }
      case TokIdent:
      {
         StringTableEntry name = val.s;
         advance();
         if (tok == '(')
            return callArgs(name, nullptr, nullptr);
         if (tok == OpCOLONCOLON)
         {
            advance();
            StringTableEntry fn = expectIdent();
            return callArgs(fn, name, nullptr);
         }
         return height(ConstantNode::alloc(name), {});
      }
      case TokInt:
      {
         ExprNode* n = IntNode::alloc(val.i);
         advance();
         return n;
      }
      case TokFloat:
      {
         ExprNode* n = FloatNode::alloc(val.f);
         advance();
         return n;
      }
      case TokString:
      case TokTag:
      {
         ExprNode* n = StrConstNode::alloc(val.s, tok == TokTag);
         advance();
         return n;
      }
      case KwBreak:
      {
         advance();
         return ConstantNode::alloc(StringTable->insert("break"));
      }
      case KwNew:
      {
         ExprNode* n = objectDecl();
         mLastStmtExpr = true;
         return n;
      }
      case KwNewmsg:
      {
         ExprNode* n = messageDecl();
         mLastStmtExpr = true;
         return n;
      }
      default:
         syntaxError();
      }
   }

   // Field access, method calls, ->, --> and the assignments to fields.
   ExprNode* postfix(ExprNode* e)
   {
      for (;;)
      {
         if (tok == '.')
         {
            advance();
            StringTableEntry field = expectIdent();
            if (tok == '(')
            {
               e = callArgs(field, nullptr, e);
               continue;
            }
            ExprNode* index = nullptr;
            if (tok == '[')
            {
               advance();
               index = indexList();
               expect(']');
            }
            if (tok == '=')
            {
               advance();
               ExprNode* value;
               if (tok == '{')
               {
                  // Only the first expression of a braced list is assigned.
                  advance();
                  value = expressionList();
                  expect('}');
               }
               else
                  value = expression();
               mLastStmtExpr = true;
               // heightList() and not height(), because a braced value is a list whose later
               // members must be measured as well.
               return heightList(SlotAssignNode::alloc(e, index, field, value), {e, index, value});
            }
            if (isAssignOp(tok))
            {
               AssignDecl d = assignOperator();
               mLastStmtExpr = true;
               return height(SlotAssignOpNode::alloc(e, field, index, d.token, d.expr),
                             {e, index, d.expr});
            }
            e = height(SlotAccessNode::alloc(e, index, field), {e, index});
            mLastStmtExpr = false;
            continue;
         }
         if (tok == OpINTNAME || tok == OpINTNAMER)
         {
            bool recurse = tok == OpINTNAMER;
            advance();
            ExprNode* child = className();
            e = height(InternalSlotAccessNode::alloc(e, child, recurse), {e, child});
            mLastStmtExpr = false;
            continue;
         }
         return e;
      }
   }

   S32 run()
   {
      stackBase = (const char*)__builtin_frame_address(0);
      depth = 0;
      failCode = 0;
      // Returns 0 when set up and non-zero when an error jumps back. failCode is a member rather
      // than a local of run(), so the value stored before the jump can be relied on here.
      if (setjmp(fail))
         return failCode;
      advance();
      StmtNode* tail = nullptr;
      while (tok != TokEnd)
      {
         StmtNode* d = declaration();
         if (!d)
            continue;
         if (tail)
            tail->next = d;
         else
            gStatementList = d;
         // A package yields a chain of several functions, so the end must be looked up; using d
         // itself would cut off all but the first when the next declaration is linked.
         tail = d->getTail();
      }
      return ScriptParser::Ok;
   }
};
} // namespace

// The result of a parse: the head of the top-level list. It stays null for an empty script. After
// a failure it may hold the declarations completed before the error, so check the return code
// before using it.
StmtNode* gStatementList = nullptr;

namespace ScriptParser
{
// Reads from wherever the scanner stands, so the scanner must have been given its text beforehand.
// Errors jump no further than run(), so the parser object is deleted whether parsing succeeds or
// fails.
S32 parse()
{
   gStatementList = nullptr;
   Parser* p = new Parser;
   S32 r = p->run();
   delete p;
   return r;
}
} // namespace ScriptParser

// The same entry point under a global name, with the same return codes.
S32 ScriptParser_parse()
{
   return ScriptParser::parse();
}
