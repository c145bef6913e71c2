// Developer views of compiled code: the disassembly of a code block and the dump of a
// syntax tree (used by the disassembler tool and the tests).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/ast.h"
#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/scan.h"

using namespace Compiler;

namespace
{
// Formats into a fixed 512-byte buffer, so one call adds at most 511 characters and longer text is
// cut there. Text that must come out whole has to be appended to the string directly.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...)
{
   char buf[512];
   va_list args;
   va_start(args, fmt);
   vsnprintf(buf, sizeof(buf), fmt, args);
   va_end(args);
   out += buf;
}

// Gives the text in double quotes with escapes, so that one string constant stays on one output
// line. A quote or backslash gets a backslash before it; control bytes, 127 and higher bytes
// become two hex digits, so a tab (9) comes out as \x09. A null pointer gives an empty pair of
// quotes, like empty text.
std::string quoted(const char* s)
{
   std::string q = "\"";
   for (; s && *s; s++)
   {
      // Without the unsigned cast, bytes from 128 up could be negative where char is signed, and
      // the hex form would print them sign-extended.
      unsigned char c = (unsigned char)*s;
      if (c == '"' || c == '\\')
      {
         q += '\\';
         q += (char)c;
      }
      else if (c < 32 || c >= 127)
      {
         char b[8];
         snprintf(b, sizeof(b), "\\x%02X", c);
         q += b;
      }
      else
         q += (char)c;
   }
   return q + "\"";
}

// Copies the text with its closing NUL into a new[] array, which the caller owns and frees with
// delete[]. Both public dump functions return through here.
char* finish(const std::string& s)
{
   char* ret = new char[s.size() + 1];
   memcpy(ret, s.c_str(), s.size() + 1);
   return ret;
}

// An identifier operand in memory is the interned pointer itself widened to a code word, so it is
// cast back, not looked up. Zero stands for no name. Passing a word that holds anything else would
// yield a wild pointer.
const char* identText(CodeWord w)
{
   return w ? (const char*)(uintptr_t)w : nullptr;
}
} // namespace

// Walks the code from word 0 by operand counts, one line per instruction. The walk goes straight
// through function bodies instead of jumping over them, and keeps track of whether it is inside
// one, because constants there index the function tables instead of the global ones.
char* disassembleCodeBlock(const CodeBlock* block)
{
   std::string out;
   U32 ip = 0;
   U32 bodyEnd = 0;
   bool inFunction = false;
   const CodeWord* code = block->code;
   while (ip < block->codeSize)
   {
      // Tested before the instruction is decoded, so the first one at the body's end already reads
      // the global tables. With end=40, ip 39 uses the function tables and ip 40 the global ones.
      if (inFunction && ip >= bodyEnd)
         inFunction = false;
      U32 op = (U32)code[ip];
      S32 n = getOperandCount(code, ip, block->codeSize);
      // A word with no usable operand count, or whose operands would run past the code, is shown
      // raw and the walk moves on by one word. The negative test must come first, since the cast
      // would turn -1 into a huge count.
      if (n < 0 || ip + 1 + (U32)n > block->codeSize)
      {
         appendf(out, "%5u: <word %llu>\n", ip, (unsigned long long)code[ip]);
         ip++;
         continue;
      }
      appendf(out, "%5u: %s", ip, getOpcodeName(op));
      const CodeWord* o = code + ip + 1;
      const char* strings = inFunction ? block->functionStrings : block->globalStrings;
      U32 strSize = inFunction ? block->functionStringsSize : block->globalStringsSize;
      const F64* floats = inFunction ? block->functionFloats : block->globalFloats;
      U32 floatCount = inFunction ? block->functionFloatsCount : block->globalFloatsCount;
      auto ident = [&](CodeWord w) {
         const char* t = identText(w);
         return t ? std::string(t) : std::string("null");
      };
      switch (op)
      {
      case DefineFunction:
         appendf(out, " %s %s %s body=%u end=%u argc=%u", ident(o[0]).c_str(), ident(o[1]).c_str(),
                 ident(o[2]).c_str(), (U32)o[3], (U32)o[4], (U32)o[5]);
         // Six fixed operands come first, then the parameter names: with argc=2 they are o[6] and
         // o[7].
         for (U32 k = 0; k < (U32)o[5]; k++)
            appendf(out, " %s", ident(o[6 + k]).c_str());
         // The body follows directly in the code, so the switch to the function tables takes
         // effect from the next instruction.
         inFunction = true;
         bodyEnd = (U32)o[4];
         break;
      case CreateObject:
         appendf(out, " %s datablock=%u internal=%u message=%u fail=%u", ident(o[0]).c_str(),
                 (U32)o[1], (U32)o[2], (U32)o[3], (U32)o[4]);
         break;
      case SetVariable: case SetVariableCreate: case SetField: case LoadIdentifier:
         appendf(out, " %s", ident(o[0]).c_str());
         break;
      // The kind operand must be looked at before o[1] is used: printing a resolved entry as a
      // name would read it as characters. A CallResolve has its o[1] printed as a name whatever
      // the kind.
      case CallResolve: case Call:
         // A function call that has run holds its resolved entry, not a name.
         appendf(out, " %s %s kind=%u", ident(o[0]).c_str(),
                 op == Call && o[2] == 0 ? "<resolved>" : ident(o[1]).c_str(), (U32)o[2]);
         break;
      case LoadInt:
         // The low 32 bits are reread as signed, so a word holding 4294967295 prints as -1.
         appendf(out, " %d", (S32)(U32)o[0]);
         break;
      case LoadFloat:
         // The operand is an index into the table. If the block has no such table or the index is
         // outside it, the bare index is shown in brackets and nothing is read.
         if (floats && o[0] < floatCount)
            appendf(out, " %g", floats[o[0]]);
         else
            appendf(out, " [%u]", (U32)o[0]);
         break;
      case LoadString: case LoadTaggedString: case DocString:
         // Here the operand is a byte offset into the table image, not a string number; the text
         // runs from there to its NUL.
         if (strings && o[0] < strSize)
            appendf(out, " %s", quoted(strings + o[0]).c_str());
         else
            appendf(out, " [%u]", (U32)o[0]);
         break;
      default:
         for (S32 k = 0; k < n; k++)
            appendf(out, " %llu", (unsigned long long)o[k]);
         break;
      }
      out += "\n";
      ip += 1 + (U32)n;
   }
   return finish(out);
}

// ---- syntax tree dump --------------------------------------------------------------------

void StmtNode::dumpFields(char* buf, U32 size) const
{
   if (size)
      buf[0] = 0;
}

// A node type that doesn't override this is a leaf in the dump.
void StmtNode::forEachChild(void (*)(void*, const char*, StmtNode*), void*) {}

namespace
{
const char* opText(S32 op)
{
   return ScriptScanner::tokenName(op);
}

struct DumpCtx
{
   std::string* out;
   U32 depth;
};

void dumpNode(std::string& out, StmtNode* n, U32 depth, const char* label);

// The callback that forEachChild calls. It follows the sibling links from the given node, giving
// each sibling the same label, so whether one node or a list is printed depends on what the caller
// left in next. A null child prints nothing.
void dumpChild(void* ctx, const char* label, StmtNode* child)
{
   DumpCtx* c = (DumpCtx*)ctx;
   for (StmtNode* walk = child; walk; walk = walk->next)
      dumpNode(*c->out, walk, c->depth, label);
}

// Prints one node, then its children one level deeper by way of forEachChild and dumpChild, which
// calls back here. A node at depth 1 is indented two spaces, and its line holds the label, kind,
// fields and source line after an @.
void dumpNode(std::string& out, StmtNode* n, U32 depth, const char* label)
{
   out.append(depth * 2, ' ');
   if (label && *label)
   {
      out += label;
      out += ": ";
   }
   out += n->kindName();
   // The vector starts zeroed, so a dumpFields that writes nothing still reads as empty text.
   std::vector<char> fields(512);
   n->dumpFields(fields.data(), (U32)fields.size());
   if (fields[0])
   {
      out += ' ';
      out += fields.data();
   }
   appendf(out, " @%d\n", n->dbgLineNumber);
   DumpCtx ctx{&out, depth + 1};
   n->forEachChild(dumpChild, &ctx);
}
} // namespace

// Top-level statements get no label and no indent. An empty list gives an empty string, still to
// be freed with delete[].
char* dumpSyntaxTree(StmtNode* list)
{
   std::string out;
   for (StmtNode* walk = list; walk; walk = walk->next)
      dumpNode(out, walk, 0, nullptr);
   return finish(out);
}

// For a child that is a list: its sibling links stay intact, so dumpChild prints all of it. Both
// macros expect the enclosing function's parameters to be named fn and ctx.
#define CHILD(label, node) fn(ctx, label, (StmtNode*)(node))
// For a child that is a single node: its next link is cut during the call and put back afterwards,
// so that siblings chained to it aren't printed under this label. The tree is thus briefly changed
// and mustn't be read elsewhere meanwhile. The argument is evaluated several times, so it must
// have no side effects. The do/while form lets it stand unbraced between if and else.
#define ONE(label, node)                                      \
   do                                                         \
   {                                                          \
      if (node)                                               \
      {                                                       \
         StmtNode* saved = ((StmtNode*)(node))->next;         \
         ((StmtNode*)(node))->next = nullptr;                 \
         fn(ctx, label, (StmtNode*)(node));                   \
         ((StmtNode*)(node))->next = saved;                   \
      }                                                       \
   } while (0)

void ReturnStmtNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) { ONE("value", expr); }

void IfStmtNode::dumpFields(char* buf, U32 size) const
{
   snprintf(buf, size, "%s", propagate ? "propagate" : "");
}
// The else part is treated as a single node when propagate is set, and as a statement list
// otherwise.
void IfStmtNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("test", testExpr);
   CHILD("then", ifBlock);
   if (propagate)
      ONE("else", elseBlock);
   else
      CHILD("else", elseBlock);
}

void LoopStmtNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", isDoLoop ? "do" : ""); }
// The end expression is listed before the body, although the body may hold many statements. Parts
// a loop lacks are left out.
void LoopStmtNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("init", initExpr);
   ONE("test", testExpr);
   ONE("end", endLoopExpr);
   CHILD("body", loopBlock);
}

void BinaryExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", opText(op)); }
void BinaryExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("left", left);
   ONE("right", right);
}
void StreqExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", eq ? "$=" : "!$="); }
// The separator is printed as its character code, so a space shows as sep=32 and no separator
// character as sep=0.
void StrcatExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "sep=%d", appendChar); }
void CommaCatExprNode::dumpFields(char* buf, U32 size) const { if (size) buf[0] = 0; }

void ConditionalExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("test", testExpr);
   ONE("true", trueExpr);
   ONE("false", falseExpr);
}

void IntUnaryExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", opText(op)); }
void IntUnaryExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) { ONE("expr", expr); }
void FloatUnaryExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", opText(op)); }
void FloatUnaryExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) { ONE("expr", expr); }

void VarNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", varName); }
void VarNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) { ONE("index", arrayIndex); }

void IntNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%d", value); }
// %g keeps six significant digits, so 0.1234567 shows as 0.123457.
void FloatNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%g", value); }
// Goes through quoted so that a line break in the constant can't split the node's line. The
// temporary string lives until snprintf returns.
void StrConstNode::dumpFields(char* buf, U32 size) const
{
   snprintf(buf, size, "%s%s%s", quoted(str).c_str(), tag ? " tag" : "", doc ? " doc" : "");
}
void ConstantNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", value); }

void AssignExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", varName); }
void AssignExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("index", arrayIndex);
   ONE("value", expr);
}
void AssignOpExprNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s %s", varName, opText(op)); }
void AssignOpExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("index", arrayIndex);
   ONE("value", expr);
}

void TTagDerefNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) { ONE("expr", expr); }

// Without a namespace the bare function name is printed, with no leading colons.
void FuncCallExprNode::dumpFields(char* buf, U32 size) const
{
   snprintf(buf, size, "%s%s%s kind=%u", nameSpace ? nameSpace : "", nameSpace ? "::" : "", funcName, callType);
}
void FuncCallExprNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx) { CHILD("arg", args); }

void SlotAccessNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", slotName); }
void SlotAccessNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("object", objectExpr);
   ONE("index", arrayExpr);
}
void InternalSlotAccessNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", recurse ? "-->" : "->"); }
void InternalSlotAccessNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("object", objectExpr);
   ONE("child", slotExpr);
}
void SlotAssignNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s", slotName); }
// An absent object or index gives no line, so the labels tell which parts are there.
void SlotAssignNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("object", objectExpr);
   ONE("index", arrayExpr);
   ONE("value", valueExpr);
}
void SlotAssignOpNode::dumpFields(char* buf, U32 size) const { snprintf(buf, size, "%s %s", slotName, opText(op)); }
void SlotAssignOpNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("object", objectExpr);
   ONE("index", arrayExpr);
   ONE("value", valueExpr);
}

// The parent= part is written even with no parent, so this node's field text is never empty.
void ObjectDeclNode::dumpFields(char* buf, U32 size) const
{
   snprintf(buf, size, "parent=%s%s%s%s", parentObject ? parentObject : "", structDecl ? " datablock" : "",
            isClassNameInternal ? " internal" : "", isMessage ? " message" : "");
}
// Class and name are single expressions; arguments, field assignments and nested objects are
// lists. Nested declarations come back through this method one level deeper.
void ObjectDeclNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   ONE("class", classNameExpr);
   ONE("name", objectNameExpr);
   CHILD("arg", argList);
   CHILD("field", slotDecls);
   CHILD("sub", subObjects);
}

// A function bar in namespace Foo and package Baz reads Foo::bar package=Baz; absent parts leave
// out their separators too.
void FunctionDeclStmtNode::dumpFields(char* buf, U32 size) const
{
   snprintf(buf, size, "%s%s%s%s%s", nameSpace ? nameSpace : "", nameSpace ? "::" : "", fnName,
            package ? " package=" : "", package ? package : "");
}
void FunctionDeclStmtNode::forEachChild(void (*fn)(void*, const char*, StmtNode*), void* ctx)
{
   CHILD("param", args);
   CHILD("body", stmts);
}
