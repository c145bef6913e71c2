// The code generator: each syntax tree node's size in code words (precompile) and its code
// (compile). Expressions are compiled for a requested type and convert what they produce.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/ast.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/scan.h"
#include "core/stringTable.h"

using namespace Compiler;
using ScriptScanner::OpAND;
using ScriptScanner::OpOR;

namespace
{
// Invalid serves as the answer for "no opcode needed": it comes back when src equals dst, when src
// is TypeReqNone, and for a destination outside the listed ones. Callers read it as zero words,
// not as an error.
U32 conversionOp(TypeReq src, TypeReq dst)
{
   if (src == TypeReqUInt)
   {
      switch (dst)
      {
      case TypeReqFloat: return IntToFloat;
      case TypeReqString: return IntToString;
      case TypeReqNone: return IntToNone;
      default: return Invalid;
      }
   }
   if (src == TypeReqFloat)
   {
      switch (dst)
      {
      case TypeReqUInt: return FloatToInt;
      case TypeReqString: return FloatToString;
      case TypeReqNone: return FloatToNone;
      default: return Invalid;
      }
   }
   if (src == TypeReqString)
   {
      switch (dst)
      {
      case TypeReqUInt: return StringToInt;
      case TypeReqFloat: return StringToFloat;
      case TypeReqNone: return StringToNone;
      default: return Invalid;
      }
   }
   return Invalid;
}

// The sizing twin of emitConversion. Both ask conversionOp, so a conversion is counted in
// precompile exactly when it is emitted in compile. Float to UInt counts 1, UInt to UInt counts 0.
inline U32 conversionSize(TypeReq src, TypeReq dst) { return conversionOp(src, dst) != Invalid ? 1 : 0; }

// Returns the advanced ip, like the compile methods, so a caller can end with it. With no opcode
// to emit, ip comes back unchanged.
inline U32 emitConversion(CodeWord* code, U32 ip, TypeReq src, TypeReq dst)
{
   U32 op = conversionOp(src, dst);
   if (op != Invalid)
      code[ip++] = op;
   return ip;
}

// A null file name stands for code that did not come from a named file; printing it through %s
// directly would be undefined.
const char* fileText(StringTableEntry f) { return f ? f : "<input>"; }

// Opcode and operand type of a compound assignment operator.
void getAssignOpTypeOp(S32 op, TypeReq& type, U32& operand)
{
   // Arithmetic works on floats, while modulo, bitwise and shift operators work on integers. The
   // type chosen here also selects the load and save opcodes of the compound assignment. An
   // unlisted operator ends up as a float Add.
   switch (op)
   {
   case '+': type = TypeReqFloat; operand = Add; break;
   case '-': type = TypeReqFloat; operand = Subtract; break;
   case '*': type = TypeReqFloat; operand = Multiply; break;
   case '/': type = TypeReqFloat; operand = Divide; break;
   case '%': type = TypeReqUInt; operand = Mod; break;
   case '&': type = TypeReqUInt; operand = BitAnd; break;
   case '^': type = TypeReqUInt; operand = Xor; break;
   case '|': type = TypeReqUInt; operand = BitOr; break;
   case ScriptScanner::OpSHL: type = TypeReqUInt; operand = ShiftLeft; break;
   case ScriptScanner::OpSHR: type = TypeReqUInt; operand = ShiftRight; break;
   default: type = TypeReqFloat; operand = Add; break;
   }
}

// Integer operand of LoadInt for a float constant: truncated, kept within 32 bits.
S32 truncateToInt(F64 v)
{
   // NaN fails both range tests below and would reach the cast, which is undefined for it.
   if (std::isnan(v))
      return 0;
   // The limits are tested before the cast because converting an out-of-range double to an integer
   // is undefined in C++. 3e9 gives INT_MAX, -3e9 gives INT_MIN, and -3.7 passes both tests and
   // truncates toward zero to -3.
   if (v >= 2147483647.0)
      return INT_MAX;
   if (v <= -2147483648.0)
      return INT_MIN;
   return (S32)v;
}

// Going through U32 keeps the 32-bit pattern, so -1 is written as 0xFFFFFFFF and is not
// sign-extended if a code word is wider than 32 bits.
inline CodeWord intWord(S32 v) { return (CodeWord)(U32)v; }

// Identifiers go into the global string table during precompile, because a compiled file
// gets its tables written before the code.
inline void precompileIdent(StringTableEntry ste)
{
   // Optional names, such as a call's namespace, may be null; they get no table entry but still
   // take up a word in the code.
   if (ste)
      getGlobalStringTable().add(ste, false);
}
} // namespace

// ---- statements --------------------------------------------------------------------------

void StmtNode::addBreakCount()
{
   // Registers a break line with dummy values during precompile. Each precompileStmt that calls
   // this has a compileStmt calling addBreakLine under the matching condition, so both passes
   // register the same number of lines.
   Compiler::addBreakLine(0, 0);
}

void StmtNode::addBreakLine(U32 ip)
{
   Compiler::addBreakLine((U32)dbgLineNumber, ip);
}

// Outside a loop the statement takes no words, and compileStmt must then emit none. loopCount is
// the loop nesting depth here; a nonzero depth corresponds to a nonzero breakPoint in the second
// pass.
U32 BreakStmtNode::precompileStmt(U32 loopCount)
{
   if (!loopCount)
      return 0;
   addBreakCount();
   return 2;
}

U32 BreakStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32 breakPoint)
{
   // Zero means "not in a loop". It cannot be a real target, since a loop's break offset lies
   // beyond at least its closing test and jump.
   if (!breakPoint)
   {
      Con::printWarning("%s (%d): break outside of loop... ignoring.", fileText(dbgFileName),
                        dbgLineNumber);
      return ip;
   }
   // The line is recorded at the offset of the first word the statement emits, so this call has to
   // come before ip moves.
   addBreakLine(ip);
   code[ip++] = Jump;
   code[ip++] = breakPoint;
   return ip;
}

U32 ContinueStmtNode::precompileStmt(U32 loopCount)
{
   if (!loopCount)
      return 0;
   addBreakCount();
   return 2;
}

U32 ContinueStmtNode::compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   // Tests breakPoint although the jump goes to continuePoint. A function body receives zero for
   // both and a loop sets both, so one test covers the pair.
   if (!breakPoint)
   {
      Con::printWarning("%s (%d): continue outside of loop... ignoring.", fileText(dbgFileName),
                        dbgLineNumber);
      return ip;
   }
   addBreakLine(ip);
   code[ip++] = Jump;
   code[ip++] = continuePoint;
   return ip;
}

// An expression used as a statement is compiled for TypeReqNone, meaning its value is dropped. A
// bare constant or variable then costs no words at all, while an assignment still runs and
// discards its result.
U32 ExprNode::precompileStmt(U32)
{
   addBreakCount();
   return precompile(TypeReqNone);
}

U32 ExprNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   addBreakLine(ip);
   return compile(code, ip, TypeReqNone);
}

U32 ReturnStmtNode::precompileStmt(U32)
{
   addBreakCount();
   // The returned value is produced as a string whatever its own type is. The extra word is Return
   // itself, which is the whole statement when there is no expression.
   return expr ? expr->precompile(TypeReqString) + 1 : 1;
}

U32 ReturnStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   addBreakLine(ip);
   if (expr)
      ip = expr->compile(code, ip, TypeReqString);
   code[ip++] = Return;
   return ip;
}

U32 IfStmtNode::precompileStmt(U32 loopCount)
{
   addBreakCount();
   // Remembered for compileStmt, which must request the same type that was sized here. Tests that
   // do not prefer an integer, including plain variables with no preference, are evaluated as
   // floats, so a value of 0.5 is not truncated to 0.
   integer = testExpr->getPreferredType() == TypeReqUInt;
   // The two extra words are the conditional jump and its target.
   U32 size = testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 2;
   size += precompileBlock(ifBlock, loopCount);
   if (elseBlock)
      size += 2 + precompileBlock(elseBlock, loopCount);
   return size;
}

// Emits both jumps before their targets are known and fills the slots in afterwards. With ip 10, a
// 3-word test, a 5-word if block and a 4-word else block, the conditional jump sits at 13 with its
// slot at 14, the closing Jump at 20 with its slot at 21, else starts at 22 and the end is 26.
// Slot 14 receives 22 and slot 21 receives 26.
U32 IfStmtNode::compileStmt(CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   addBreakLine(ip);
   ip = testExpr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
   code[ip++] = integer ? JumpIfIntFalse : JumpIfFloatFalse;
   U32 jumpSlot = ip++;
   ip = compileBlock(ifBlock, code, ip, continuePoint, breakPoint);
   if (elseBlock)
   {
      // Without this jump the end of the if block would run straight into the else block.
      code[ip++] = Jump;
      U32 endSlot = ip++;
      elseOffset = ip;
      code[jumpSlot] = elseOffset;
      ip = compileBlock(elseBlock, code, ip, continuePoint, breakPoint);
      endifOffset = ip;
      code[endSlot] = endifOffset;
   }
   else
   {
      endifOffset = ip;
      code[jumpSlot] = endifOffset;
   }
   return ip;
}

// The test is sized once but counted twice for an ordinary loop: once as the guard before the
// first pass and once at the bottom. A do loop has just the bottom copy, so its body runs at least
// once. The individual sizes are kept because compileStmt derives the jump targets from them.
U32 LoopStmtNode::precompileStmt(U32 loopCount)
{
   addBreakCount();
   integer = testExpr->getPreferredType() == TypeReqUInt;
   initSize = initExpr ? initExpr->precompile(TypeReqNone) : 0;
   testSize = testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat);
   // The raised depth is what makes break and continue inside the body count as two words each.
   blockSize = precompileBlock(loopBlock, loopCount + 1);
   endSize = endLoopExpr ? endLoopExpr->precompile(TypeReqNone) : 0;
   return initSize + (isDoLoop ? 0 : testSize + 2) + blockSize + endSize + testSize + 2;
}

// The enclosing loop's continue and break points are ignored, because the body belongs to this
// loop and gets its own.
U32 LoopStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   addBreakLine(ip);
   TypeReq t = integer ? TypeReqUInt : TypeReqFloat;
   U32 start = ip;
   // Targets are computed before the body is emitted because break and continue write them at
   // once, with no patching later. Every size must therefore match the emitted words exactly, or
   // jumps land in the wrong place. With start 10, init 4, test 3, block 6 and end 5, the body of
   // an ordinary loop starts at 19, continue goes to 25 and break to 35.
   loopBlockStartOffset = start + initSize + (isDoLoop ? 0 : testSize + 2);
   continueOffset = loopBlockStartOffset + blockSize;
   breakOffset = continueOffset + endSize + testSize + 2;

   if (initExpr)
      ip = initExpr->compile(code, ip, TypeReqNone);
   if (!isDoLoop)
   {
      ip = testExpr->compile(code, ip, t);
      code[ip++] = integer ? JumpIfIntFalse : JumpIfFloatFalse;
      code[ip++] = breakOffset;
   }
   ip = compileBlock(loopBlock, code, ip, continueOffset, breakOffset);
   // continueOffset points here, so continue still runs the end expression before the test is
   // repeated.
   if (endLoopExpr)
      ip = endLoopExpr->compile(code, ip, TypeReqNone);
   // The second copy of the test jumps back to the body while true and otherwise falls through to
   // breakOffset. A do loop has no earlier copy.
   ip = testExpr->compile(code, ip, t);
   code[ip++] = integer ? JumpIfIntTrue : JumpIfFloatTrue;
   code[ip++] = loopBlockStartOffset;
   return ip;
}

// ---- operators ---------------------------------------------------------------------------

TypeReq FloatBinaryExprNode::getPreferredType() { return TypeReqFloat; }

U32 FloatBinaryExprNode::precompile(TypeReq type)
{
   return right->precompile(TypeReqFloat) + left->precompile(TypeReqFloat) + 1 +
          conversionSize(TypeReqFloat, type);
}

// The right operand is emitted before the left, so in a - b any side effects of b happen first.
// The compound assignments keep the same order: value first, variable last.
U32 FloatBinaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = right->compile(code, ip, TypeReqFloat);
   ip = left->compile(code, ip, TypeReqFloat);
   U32 operand = Add;
   // An operator not listed here leaves the initial Add in place.
   switch (op)
   {
   case '+': operand = Add; break;
   case '-': operand = Subtract; break;
   case '/': operand = Divide; break;
   case '*': operand = Multiply; break;
   }
   code[ip++] = operand;
   return emitConversion(code, ip, TypeReqFloat, type);
}

// Only the true branch is consulted; the false branch is compiled for whatever type the
// surrounding code then requests.
TypeReq ConditionalExprNode::getPreferredType() { return trueExpr->getPreferredType(); }

// Both branches are sized for the same requested type, so each converts its own result and no
// conversion is needed where they meet. The two pairs of extra words are the conditional jump and
// the jump over the false branch, each with its target.
U32 ConditionalExprNode::precompile(TypeReq type)
{
   integer = testExpr->getPreferredType() == TypeReqUInt;
   return testExpr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 2 +
          trueExpr->precompile(type) + 2 + falseExpr->precompile(type);
}

U32 ConditionalExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = testExpr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
   code[ip++] = integer ? JumpIfIntFalse : JumpIfFloatFalse;
   U32 falseSlot = ip++;
   ip = trueExpr->compile(code, ip, type);
   code[ip++] = Jump;
   U32 endSlot = ip++;
   // ip is now just past the Jump and its slot, which is where the false branch begins.
   code[falseSlot] = ip;
   ip = falseExpr->compile(code, ip, type);
   code[endSlot] = ip;
   return ip;
}

// Sets the operator's opcode and the type its operands are compiled for, which may differ from the
// result type: comparisons take floats but yield an integer. Only precompile calls this, so
// compile depends on precompile having run. For the logical operators compile emits a jump and
// does not use operand.
void IntBinaryExprNode::getSubTypeOperand()
{
   subType = TypeReqUInt;
   switch (op)
   {
   case '^': operand = Xor; break;
   case '%': operand = Mod; break;
   case '&': operand = BitAnd; break;
   case '|': operand = BitOr; break;
   case '<': operand = CompareLess; subType = TypeReqFloat; break;
   case '>': operand = CompareGreater; subType = TypeReqFloat; break;
   case ScriptScanner::OpGE: operand = CompareGreaterEqual; subType = TypeReqFloat; break;
   case ScriptScanner::OpLE: operand = CompareLessEqual; subType = TypeReqFloat; break;
   case ScriptScanner::OpEQ: operand = CompareEqual; subType = TypeReqFloat; break;
   case ScriptScanner::OpNE: operand = CompareNotEqual; subType = TypeReqFloat; break;
   case OpOR: operand = LogicalOr; break;
   case OpAND: operand = LogicalAnd; break;
   case ScriptScanner::OpSHR: operand = ShiftRight; break;
   case ScriptScanner::OpSHL: operand = ShiftLeft; break;
   }
}

TypeReq IntBinaryExprNode::getPreferredType() { return TypeReqUInt; }

U32 IntBinaryExprNode::precompile(TypeReq type)
{
   getSubTypeOperand();
   U32 size;
   // The logical operators need a jump and its target between the operands; the others need one
   // opcode after both.
   if (op == OpAND || op == OpOR)
      size = left->precompile(TypeReqUInt) + 2 + right->precompile(TypeReqUInt);
   else
      size = right->precompile(subType) + left->precompile(subType) + 1;
   return size + conversionSize(TypeReqUInt, type);
}

U32 IntBinaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   // Short-circuit evaluation requires the left operand first, the reverse of the other operators.
   // The jump passes over the right operand's code once the left one settles the result. With ip
   // 20 and 2-word operands, the jump is at 22, its slot at 23, the right operand at 24 and the
   // target is 26.
   if (op == OpAND || op == OpOR)
   {
      ip = left->compile(code, ip, TypeReqUInt);
      code[ip++] = op == OpOR ? JumpIfIntTrueKeep : JumpIfIntFalseKeep;
      U32 jumpSlot = ip++;
      ip = right->compile(code, ip, TypeReqUInt);
      code[jumpSlot] = ip;
   }
   else
   {
      ip = right->compile(code, ip, subType);
      ip = left->compile(code, ip, subType);
      code[ip++] = operand;
   }
   return emitConversion(code, ip, TypeReqUInt, type);
}

TypeReq StreqExprNode::getPreferredType() { return TypeReqUInt; }

U32 StreqExprNode::precompile(TypeReq type)
{
   return left->precompile(TypeReqString) + 1 + right->precompile(TypeReqString) + 1 +
          (eq ? 0 : 1) + conversionSize(TypeReqUInt, type);
}

U32 StreqExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = left->compile(code, ip, TypeReqString);
   // The left string has to be set aside before the right one is built, as both go through the
   // string buffer. CompareStrings then leaves an integer, which Not inverts for the "not equal"
   // form.
   code[ip++] = AdvanceStringWithNul;
   ip = right->compile(code, ip, TypeReqString);
   code[ip++] = CompareStrings;
   if (!eq)
      code[ip++] = Not;
   return emitConversion(code, ip, TypeReqUInt, type);
}

TypeReq StrcatExprNode::getPreferredType() { return TypeReqString; }

// A separator character costs one more word because it follows its opcode as an operand. With
// TypeReqNone no StringToNone is counted, and compile leaves it out under the same condition.
U32 StrcatExprNode::precompile(TypeReq type)
{
   U32 size = left->precompile(TypeReqString) + (appendChar ? 2 : 1) +
              right->precompile(TypeReqString) + 1;
   if (type != TypeReqNone)
      size += conversionSize(TypeReqString, type);
   return size;
}

U32 StrcatExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = left->compile(code, ip, TypeReqString);
   if (!appendChar)
      code[ip++] = AdvanceString;
   else
   {
      code[ip++] = AdvanceStringWithChar;
      code[ip++] = (U32)appendChar;
   }
   ip = right->compile(code, ip, TypeReqString);
   code[ip++] = RewindString;
   if (type != TypeReqNone)
      ip = emitConversion(code, ip, TypeReqString, type);
   return ip;
}

TypeReq CommaCatExprNode::getPreferredType() { return TypeReqString; }

U32 CommaCatExprNode::precompile(TypeReq type)
{
   U32 size = left->precompile(TypeReqString) + 1 + right->precompile(TypeReqString) + 1;
   if (type != TypeReqNone)
      size += conversionSize(TypeReqString, type);
   return size;
}

U32 CommaCatExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = left->compile(code, ip, TypeReqString);
   code[ip++] = AdvanceStringWithUnderscore;
   ip = right->compile(code, ip, TypeReqString);
   code[ip++] = RewindString;
   // The warning does not stop compilation; the conversion below is still emitted, as precompile
   // has already counted it.
   if (type == TypeReqUInt || type == TypeReqFloat)
      Con::printWarning("%s (%d): converting comma string to a number... probably wrong.",
                        fileText(dbgFileName), dbgLineNumber);
   if (type != TypeReqNone)
      ip = emitConversion(code, ip, TypeReqString, type);
   return ip;
}

TypeReq IntUnaryExprNode::getPreferredType() { return TypeReqUInt; }

U32 IntUnaryExprNode::precompile(TypeReq type)
{
   integer = true;
   TypeReq prefType = expr->getPreferredType();
   // Negating a float or string as an integer would truncate it first: !0.5 would become !0. Such
   // operands are tested as floats with NotFloat instead. A plain variable prefers TypeReqNone and
   // so is read as an integer.
   if (op == '!' && (prefType == TypeReqFloat || prefType == TypeReqString))
      integer = false;
   return expr->precompile(integer ? TypeReqUInt : TypeReqFloat) + 1 +
          conversionSize(TypeReqUInt, type);
}

U32 IntUnaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, integer ? TypeReqUInt : TypeReqFloat);
   if (op == '!')
      code[ip++] = integer ? Not : NotFloat;
   else
      code[ip++] = Complement;
   return emitConversion(code, ip, TypeReqUInt, type);
}

TypeReq FloatUnaryExprNode::getPreferredType() { return TypeReqFloat; }

// Negation is done in floats even for an integer operand. For -5 requested as an integer the code
// is LoadFloat, its index, Negate and FloatToInt, 4 words.
U32 FloatUnaryExprNode::precompile(TypeReq type)
{
   return expr->precompile(TypeReqFloat) + 1 + conversionSize(TypeReqFloat, type);
}

U32 FloatUnaryExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, TypeReqFloat);
   code[ip++] = Negate;
   return emitConversion(code, ip, TypeReqFloat, type);
}

// ---- variables and constants -------------------------------------------------------------

namespace
{
// TypeReqNone would fall into the string case, but VarNode::compile returns before asking for it.
U32 loadVariableOp(TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt: return LoadVariableInt;
   case TypeReqFloat: return LoadVariableFloat;
   default: return LoadVariableString;
   }
}
// The type passed here is an assignment's resolved subType, which AssignExprNode::precompile keeps
// from being TypeReqNone.
U32 saveVariableOp(TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt: return SaveVariableInt;
   case TypeReqFloat: return SaveVariableFloat;
   default: return SaveVariableString;
   }
}
U32 loadFieldOp(TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt: return LoadFieldInt;
   case TypeReqFloat: return LoadFieldFloat;
   default: return LoadFieldString;
   }
}
} // namespace

// TypeReqNone here means "no preference": a variable can be loaded as whatever type its user asks
// for, so the choice is left to that user.
TypeReq VarNode::getPreferredType() { return TypeReqNone; }

U32 VarNode::precompile(TypeReq type)
{
   // A variable whose value is not wanted produces no code, and with an array element the index
   // expression is skipped too, along with its side effects.
   if (type == TypeReqNone)
      return 0;
   precompileIdent(varName);
   if (!arrayIndex)
      return 3;
   // In order: LoadIdentifier and the name, AdvanceString, the index, RewindString,
   // SetVariableFromString and the load. A 2-word index makes 8 words in all.
   return 2 + 1 + arrayIndex->precompile(TypeReqString) + 1 + 1 + 1;
}

U32 VarNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (!arrayIndex)
   {
      code[ip++] = SetVariable;
      // The post-increment reserves the one word counted for the name.
      writeIdent(varName, code, ip++);
   }
   else
   {
      code[ip++] = LoadIdentifier;
      writeIdent(varName, code, ip++);
      // The base name is kept while the index text is produced behind it; RewindString joins the
      // two, and the result names the variable to select.
      code[ip++] = AdvanceString;
      ip = arrayIndex->compile(code, ip, TypeReqString);
      code[ip++] = RewindString;
      code[ip++] = SetVariableFromString;
   }
   code[ip++] = loadVariableOp(type);
   return ip;
}

TypeReq IntNode::getPreferredType() { return TypeReqUInt; }

// The constant is converted while compiling, so no conversion opcode is needed. index refers to
// the string or the float table depending on the requested type, so compile must be called with
// the same type. An integer request needs no table entry because the value sits in the code
// itself.
U32 IntNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   if (type == TypeReqString)
      index = getCurrentStringTable()->addIntString((U32)value);
   else if (type == TypeReqFloat)
      index = getCurrentFloatTable()->add(value);
   return 2;
}

U32 IntNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      code[ip++] = LoadInt;
      code[ip++] = intWord(value);
      break;
   case TypeReqString:
      code[ip++] = LoadString;
      code[ip++] = index;
      break;
   case TypeReqFloat:
      code[ip++] = LoadFloat;
      code[ip++] = index;
      break;
   default:
      break;
   }
   return ip;
}

TypeReq FloatNode::getPreferredType() { return TypeReqFloat; }

U32 FloatNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   if (type == TypeReqString)
      index = getCurrentStringTable()->addFloatString(value);
   else if (type == TypeReqFloat)
      index = getCurrentFloatTable()->add(value);
   return 2;
}

U32 FloatNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   switch (type)
   {
   // The fraction is dropped and large values are clamped: 3.9 becomes 3 and 1e10 becomes
   // 2147483647.
   case TypeReqUInt:
      code[ip++] = LoadInt;
      code[ip++] = intWord(truncateToInt(value));
      break;
   case TypeReqString:
      code[ip++] = LoadString;
      code[ip++] = index;
      break;
   case TypeReqFloat:
      code[ip++] = LoadFloat;
      code[ip++] = index;
      break;
   default:
      break;
   }
   return ip;
}

TypeReq StrConstNode::getPreferredType() { return TypeReqString; }

U32 StrConstNode::precompile(TypeReq type)
{
   // Tested before the type because a doc string is emitted even when its value is not wanted, as
   // in a statement of its own.
   if (doc)
   {
      index = getCurrentStringTable()->add(str, true, false);
      return 2;
   }
   if (type == TypeReqString)
   {
      index = getCurrentStringTable()->add(str, true, tag);
      return 2;
   }
   if (type == TypeReqNone)
      return 0;
   // The number is worked out here and kept in fVal, since compile needs it for the integer form.
   // The float form goes through the table by index.
   fVal = consoleStringToNumber(str, dbgFileName, dbgLineNumber);
   if (type == TypeReqFloat)
      index = getCurrentFloatTable()->add(fVal);
   return 2;
}

U32 StrConstNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (doc)
   {
      code[ip++] = DocString;
      code[ip++] = index;
      return ip;
   }
   switch (type)
   {
   case TypeReqString:
      // The table entry was added with the same tag flag in precompile, so opcode and entry agree.
      code[ip++] = tag ? LoadTaggedString : LoadString;
      code[ip++] = index;
      break;
   case TypeReqUInt:
      code[ip++] = LoadInt;
      code[ip++] = intWord(truncateToInt(fVal));
      break;
   case TypeReqFloat:
      code[ip++] = LoadFloat;
      code[ip++] = index;
      break;
   default:
      break;
   }
   return ip;
}

TypeReq ConstantNode::getPreferredType() { return TypeReqString; }

U32 ConstantNode::precompile(TypeReq type)
{
   if (type == TypeReqString)
   {
      // The string form is referenced as an identifier, so the text goes to the global table even
      // inside a function, unlike a StrConstNode, which uses the current table.
      precompileIdent(value);
      return 2;
   }
   if (type == TypeReqNone)
      return 0;
   fVal = consoleStringToNumber(value, dbgFileName, dbgLineNumber);
   if (type == TypeReqFloat)
      index = getCurrentFloatTable()->add(fVal);
   return 2;
}

U32 ConstantNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   switch (type)
   {
   case TypeReqString:
      code[ip++] = LoadIdentifier;
      writeIdent(value, code, ip++);
      break;
   case TypeReqUInt:
      code[ip++] = LoadInt;
      code[ip++] = intWord(truncateToInt(fVal));
      break;
   case TypeReqFloat:
      code[ip++] = LoadFloat;
      code[ip++] = index;
      break;
   default:
      break;
   }
   return ip;
}

// ---- assignments -------------------------------------------------------------------------

TypeReq AssignExprNode::getPreferredType() { return expr->getPreferredType(); }

U32 AssignExprNode::precompile(TypeReq type)
{
   // Picks the type the value is stored as: the expression's own preference, then the type
   // requested by the surrounding code, then string. In a = b used as a statement, both of the
   // first two are TypeReqNone, so the value is copied as a string.
   subType = expr->getPreferredType();
   if (subType == TypeReqNone)
      subType = type;
   if (subType == TypeReqNone)
      subType = TypeReqString;
   precompileIdent(varName);
   U32 size = expr->precompile(subType);
   if (!arrayIndex)
      size += 2;
   else
   {
      if (subType == TypeReqString)
         size += 2;   // AdvanceString before, TerminateRewindString after
      // In order: LoadIdentifier and the name, AdvanceString, the index, RewindString and
      // SetVariableFromStringCreate. A string value of 2 words with a 2-word index comes to 12
      // words with the two string steps and the save, before any conversion.
      size += 2 + 1 + arrayIndex->precompile(TypeReqString) + 1 + 1;
   }
   size += 1;   // save
   return size + conversionSize(subType, type);
}

U32 AssignExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, subType);
   if (!arrayIndex)
   {
      code[ip++] = SetVariableCreate;
      writeIdent(varName, code, ip++);
   }
   else
   {
      // A string value still sits in the string buffer, and building the element name would
      // overwrite it. It is advanced past here and brought back by TerminateRewindString just
      // before the save. Numeric values are not in that buffer and skip both steps.
      if (subType == TypeReqString)
         code[ip++] = AdvanceString;
      code[ip++] = LoadIdentifier;
      writeIdent(varName, code, ip++);
      code[ip++] = AdvanceString;
      ip = arrayIndex->compile(code, ip, TypeReqString);
      code[ip++] = RewindString;
      code[ip++] = SetVariableFromStringCreate;
      if (subType == TypeReqString)
         code[ip++] = TerminateRewindString;
   }
   code[ip++] = saveVariableOp(subType);
   // The saved value stays available as the result of the expression, which allows chained
   // assignments; a statement discards it through the conversion to TypeReqNone.
   return emitConversion(code, ip, subType, type);
}

// Also sets subType and operand as a side effect. precompile repeats the lookup because a parent
// need not ask for the preferred type first.
TypeReq AssignOpExprNode::getPreferredType()
{
   getAssignOpTypeOp(op, subType, operand);
   return subType;
}

// For x += 1 as a statement the value takes 2 words, selecting the variable 2, load, operator and
// save 3, and FloatToNone 1, which makes 8.
U32 AssignOpExprNode::precompile(TypeReq type)
{
   getAssignOpTypeOp(op, subType, operand);
   precompileIdent(varName);
   U32 size = expr->precompile(subType);
   if (!arrayIndex)
      size += 2;
   else
      size += 2 + 1 + arrayIndex->precompile(TypeReqString) + 1 + 1;
   size += 3;   // load, operator, save
   return size + conversionSize(subType, type);
}

// The value is computed first and the variable loaded after it, so the variable takes the place of
// the left operand, as in FloatBinaryExprNode; this matters for subtraction, division, modulo and
// shifts.
U32 AssignOpExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = expr->compile(code, ip, subType);
   if (!arrayIndex)
   {
      code[ip++] = SetVariableCreate;
      writeIdent(varName, code, ip++);
   }
   else
   {
      // No string steps are needed around the name, unlike in AssignExprNode, because compound
      // operators work on floats or integers and the pending value is not in the string buffer.
      code[ip++] = LoadIdentifier;
      writeIdent(varName, code, ip++);
      code[ip++] = AdvanceString;
      ip = arrayIndex->compile(code, ip, TypeReqString);
      code[ip++] = RewindString;
      code[ip++] = SetVariableFromStringCreate;
   }
   code[ip++] = subType == TypeReqFloat ? LoadVariableFloat : LoadVariableInt;
   code[ip++] = operand;
   code[ip++] = subType == TypeReqFloat ? SaveVariableFloat : SaveVariableInt;
   return emitConversion(code, ip, subType, type);
}

// ---- tag forms (no production reaches the statement; `*x` yields x) ---------------------

U32 TTagSetStmtNode::precompileStmt(U32) { return 0; }
U32 TTagSetStmtNode::compileStmt(CodeWord*, U32 ip, U32, U32) { return ip; }

TypeReq TTagDerefNode::getPreferredType() { return expr->getPreferredType(); }
U32 TTagDerefNode::precompile(TypeReq type) { return expr->precompile(type); }
U32 TTagDerefNode::compile(CodeWord* code, U32 ip, TypeReq type) { return expr->compile(code, ip, type); }

TypeReq TTagExprNode::getPreferredType() { return TypeReqUInt; }
U32 TTagExprNode::precompile(TypeReq type) { return type == TypeReqNone ? 0 : 2 + conversionSize(TypeReqUInt, type); }
// Yields the constant integer 0, converted to the requested type, or no code at all when the value
// is not wanted.
U32 TTagExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   code[ip++] = LoadInt;
   code[ip++] = 0;
   return emitConversion(code, ip, TypeReqUInt, type);
}

// ---- calls, fields, objects --------------------------------------------------------------

TypeReq FuncCallExprNode::getPreferredType() { return TypeReqString; }

U32 FuncCallExprNode::precompile(TypeReq type)
{
   precompileIdent(funcName);
   precompileIdent(nameSpace);
   U32 size = 1;   // PushFrame
   // Arguments are chained through next, which is declared for statements, hence the cast; the
   // list must hold expressions only. Each argument is passed as a string and followed by one
   // PushArgument.
   for (ExprNode* walk = args; walk; walk = (ExprNode*)walk->next)
      size += walk->precompile(TypeReqString) + 1;
   // Call opcode, function name, namespace and call type. Two 2-word arguments give 1 + 3 + 3 + 4
   // = 11 words, and a call used as a statement adds StringToNone for 12.
   size += 4;
   return size + conversionSize(TypeReqString, type);
}

U32 FuncCallExprNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   code[ip++] = PushFrame;
   for (ExprNode* walk = args; walk; walk = (ExprNode*)walk->next)
   {
      ip = walk->compile(code, ip, TypeReqString);
      code[ip++] = PushArgument;
   }
   // Both opcodes are followed by the same three operands, so the choice does not affect the size.
   code[ip++] = callType == FunctionCall ? CallResolve : Call;
   writeIdent(funcName, code, ip++);
   writeIdent(nameSpace, code, ip++);
   code[ip++] = callType;
   return emitConversion(code, ip, TypeReqString, type);
}

TypeReq SlotAccessNode::getPreferredType() { return TypeReqNone; }

U32 SlotAccessNode::precompile(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   precompileIdent(slotName);
   U32 size = 0;
   if (arrayExpr)
      size += arrayExpr->precompile(TypeReqString) + 1;
   size += objectExpr->precompile(TypeReqString) + 1 + 2;
   if (arrayExpr)
      size += 2;
   return size + 1;
}

// The index is evaluated before the object and kept in the string buffer while the object
// expression uses it. TerminateRewindString brings the index text back once object and field are
// selected, and only then can SetFieldIndex use it.
U32 SlotAccessNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayExpr)
   {
      ip = arrayExpr->compile(code, ip, TypeReqString);
      code[ip++] = AdvanceString;
   }
   ip = objectExpr->compile(code, ip, TypeReqString);
   code[ip++] = SetObject;
   code[ip++] = SetField;
   writeIdent(slotName, code, ip++);
   if (arrayExpr)
   {
      code[ip++] = TerminateRewindString;
      code[ip++] = SetFieldIndex;
   }
   code[ip++] = loadFieldOp(type);
   return ip;
}

TypeReq InternalSlotAccessNode::getPreferredType() { return TypeReqUInt; }

// There is no early exit for TypeReqNone: both expressions are still evaluated, and the integer
// result is dropped by the conversion. The 2 counts SetObjectChild and its recurse flag.
U32 InternalSlotAccessNode::precompile(TypeReq type)
{
   return objectExpr->precompile(TypeReqString) + 1 + slotExpr->precompile(TypeReqString) + 2 +
          conversionSize(TypeReqUInt, type);
}

U32 InternalSlotAccessNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = objectExpr->compile(code, ip, TypeReqString);
   code[ip++] = SetObject;
   ip = slotExpr->compile(code, ip, TypeReqString);
   code[ip++] = SetObjectChild;
   code[ip++] = recurse ? 1 : 0;
   return emitConversion(code, ip, TypeReqUInt, type);
}

TypeReq SlotAssignNode::getPreferredType() { return TypeReqString; }

U32 SlotAssignNode::precompile(TypeReq type)
{
   precompileIdent(slotName);
   U32 size = valueExpr->precompile(TypeReqString) + 1;
   if (arrayExpr)
      size += arrayExpr->precompile(TypeReqString) + 1;
   // Without an object expression the target is selected by SetObjectNew, which needs no operand;
   // otherwise SetObject follows the object's own code.
   if (objectExpr)
      size += objectExpr->precompile(TypeReqString) + 1;
   else
      size += 1;
   size += 2;
   if (arrayExpr)
      size += 2;
   size += 2;
   return size + conversionSize(TypeReqString, type);
}

// Strings waiting in the buffer are restored in reverse order: the value is set aside first and
// the index second, so the first TerminateRewindString returns the index for SetFieldIndex and the
// second returns the value for SaveFieldString. Swapping any of these steps would mix the two
// texts.
U32 SlotAssignNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = valueExpr->compile(code, ip, TypeReqString);
   code[ip++] = AdvanceString;
   if (arrayExpr)
   {
      ip = arrayExpr->compile(code, ip, TypeReqString);
      code[ip++] = AdvanceString;
   }
   if (objectExpr)
   {
      ip = objectExpr->compile(code, ip, TypeReqString);
      code[ip++] = SetObject;
   }
   else
      code[ip++] = SetObjectNew;
   code[ip++] = SetField;
   writeIdent(slotName, code, ip++);
   if (arrayExpr)
   {
      code[ip++] = TerminateRewindString;
      code[ip++] = SetFieldIndex;
   }
   code[ip++] = TerminateRewindString;
   code[ip++] = SaveFieldString;
   return emitConversion(code, ip, TypeReqString, type);
}

TypeReq SlotAssignOpNode::getPreferredType()
{
   getAssignOpTypeOp(op, subType, operand);
   return subType;
}

// The value is numeric, so it needs no AdvanceString of its own; only an index does. Unlike
// SlotAssignNode, this node needs a non-null objectExpr.
U32 SlotAssignOpNode::precompile(TypeReq type)
{
   getAssignOpTypeOp(op, subType, operand);
   precompileIdent(slotName);
   U32 size = valueExpr->precompile(subType);
   if (arrayExpr)
      size += arrayExpr->precompile(TypeReqString) + 1;
   size += objectExpr->precompile(TypeReqString) + 1 + 2;
   if (arrayExpr)
      size += 2;
   size += 3;
   return size + conversionSize(subType, type);
}

U32 SlotAssignOpNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   ip = valueExpr->compile(code, ip, subType);
   if (arrayExpr)
   {
      ip = arrayExpr->compile(code, ip, TypeReqString);
      code[ip++] = AdvanceString;
   }
   ip = objectExpr->compile(code, ip, TypeReqString);
   code[ip++] = SetObject;
   code[ip++] = SetField;
   writeIdent(slotName, code, ip++);
   if (arrayExpr)
   {
      code[ip++] = TerminateRewindString;
      code[ip++] = SetFieldIndex;
   }
   // The field is loaded after the value, which makes it the left operand of the operator, and the
   // result is saved to the same field.
   code[ip++] = subType == TypeReqFloat ? LoadFieldFloat : LoadFieldInt;
   code[ip++] = operand;
   code[ip++] = subType == TypeReqFloat ? SaveFieldFloat : SaveFieldInt;
   return emitConversion(code, ip, subType, type);
}

TypeReq ObjectDeclNode::getPreferredType() { return TypeReqUInt; }

// The root flag changes an operand's value but not the number of words, so the parameter goes
// unused. With 2-word class and object names and nothing else, the size is 1 + 3 + 3 + 6 + 2 + 2 =
// 17.
U32 ObjectDeclNode::precompileSubObject(bool)
{
   precompileIdent(parentObject);
   U32 size = 1;
   size += classNameExpr->precompile(TypeReqString) + 1;
   size += objectNameExpr->precompile(TypeReqString) + 1;
   for (ExprNode* walk = argList; walk; walk = (ExprNode*)walk->next)
      size += walk->precompile(TypeReqString) + 1;
   // CreateObject with its five operands: parent, the three flags and the failure offset.
   size += 6;
   // Slot declarations are cast to expressions and sized for TypeReqNone, so each assignment
   // discards its result and leaves nothing behind for the next one.
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      size += ((ExprNode*)walk)->precompile(TypeReqNone);
   size += 2;
   for (StmtNode* walk = subObjects; walk; walk = walk->next)
      size += ((ObjectDeclNode*)walk)->precompileSubObject(false);
   size += 2;
   return size;
}

// The 2 is the LoadInt pair that compile emits ahead of the root object; nested objects do not
// have it.
U32 ObjectDeclNode::precompile(TypeReq type)
{
   return 2 + precompileSubObject(true) + conversionSize(TypeReqUInt, type);
}

U32 ObjectDeclNode::compileSubObject(CodeWord* code, U32 ip, bool root)
{
   code[ip++] = PushFrame;
   ip = classNameExpr->compile(code, ip, TypeReqString);
   code[ip++] = PushArgument;
   ip = objectNameExpr->compile(code, ip, TypeReqString);
   code[ip++] = PushArgument;
   for (ExprNode* walk = argList; walk; walk = (ExprNode*)walk->next)
   {
      ip = walk->compile(code, ip, TypeReqString);
      code[ip++] = PushArgument;
   }
   code[ip++] = CreateObject;
   writeIdent(parentObject, code, ip++);
   code[ip++] = structDecl;
   code[ip++] = isClassNameInternal;
   code[ip++] = isMessage;
   // Reserved for the address CreateObject needs on failure, known only after the whole object has
   // been emitted.
   U32 failSlot = ip++;
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      ip = ((ExprNode*)walk)->compile(code, ip, TypeReqNone);
   // Comes after the slot assignments, so the fields are set before the object is added, and
   // before the nested objects, which are emitted between here and EndObject.
   code[ip++] = AddObject;
   code[ip++] = root;
   for (StmtNode* walk = subObjects; walk; walk = walk->next)
      ip = ((ObjectDeclNode*)walk)->compileSubObject(code, ip, false);
   code[ip++] = EndObject;
   code[ip++] = root || structDecl;
   // Lies past the slots, the nested objects and EndObject, so a failed creation skips all of
   // them. For the root object the conversion emitted by compile follows this point and runs on
   // both paths.
   failOffset = ip;
   code[failSlot] = failOffset;
   return ip;
}

U32 ObjectDeclNode::compile(CodeWord* code, U32 ip, TypeReq type)
{
   code[ip++] = LoadInt;
   code[ip++] = 0;
   ip = compileSubObject(code, ip, true);
   return emitConversion(code, ip, TypeReqUInt, type);
}

// ---- functions ---------------------------------------------------------------------------

U32 FunctionDeclStmtNode::precompileStmt(U32)
{
   // Constants in the body go into the function tables. The switch has to be undone before
   // returning, or later global code would add its constants there. Identifiers are unaffected, as
   // precompileIdent uses the global table.
   setCurrentStringTable(&getFunctionStringTable());
   setCurrentFloatTable(&getFunctionFloatTable());
   precompileIdent(fnName);
   precompileIdent(nameSpace);
   precompileIdent(package);
   // Reset first so that sizing the same node again does not add to an old count.
   argc = 0;
   for (StmtNode* walk = args; walk; walk = walk->next)
   {
      precompileIdent(((VarNode*)walk)->varName);
      argc++;
   }
   // Depth 0 because a function body starts outside any loop, whatever surrounds the declaration.
   U32 size = precompileBlock(stmts, 0);
   // Counts the line that compileStmt records for the closing Return.
   addBreakCount();
   setCurrentStringTable(&getGlobalStringTable());
   setCurrentFloatTable(&getGlobalFloatTable());
   // The 7 covers DefineFunction, three names, the has-body flag, the end offset and the argument
   // count; the final 1 is Return. Two arguments and a 10-word body make 20 words.
   return 7 + argc + size + 1;
}

U32 FunctionDeclStmtNode::compileStmt(CodeWord* code, U32 ip, U32, U32)
{
   U32 start = ip;
   (void)start;
   code[ip++] = DefineFunction;
   writeIdent(fnName, code, ip++);
   writeIdent(nameSpace, code, ip++);
   writeIdent(package, code, ip++);
   code[ip++] = stmts != nullptr;
   U32 endSlot = ip++;
   code[ip++] = argc;
   for (StmtNode* walk = args; walk; walk = walk->next)
      writeIdent(((VarNode*)walk)->varName, code, ip++);
   // The body must be compiled against the same tables that supplied its indices in precompile.
   setCurrentStringTable(&getFunctionStringTable());
   setCurrentFloatTable(&getFunctionFloatTable());
   ip = compileBlock(stmts, code, ip, 0, 0);
   // Ties the function's last line to the closing Return, so that offset has a source line even
   // though no statement produced it.
   Compiler::addBreakLine((U32)endLine, ip);
   setCurrentStringTable(&getGlobalStringTable());
   setCurrentFloatTable(&getGlobalFloatTable());
   // Added even if the body ends in a return statement, so execution cannot run past the end of
   // the function.
   code[ip++] = Return;
   endOffset = ip;
   // The end offset points just past the closing Return, to the code that follows the declaration.
   code[endSlot] = endOffset;
   return ip;
}

// Must be called before precompileStmt, which puts the package name into the global string table;
// compileStmt then writes that name into the function header.
void FunctionDeclStmtNode::setPackage(StringTableEntry packageName)
{
   package = packageName;
}
