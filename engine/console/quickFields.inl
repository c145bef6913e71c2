// Field instructions, text joins and text compares in quick functions. A quick run has its own
// FieldState, as a general run does (the one kept for its run depth, taken and emptied at its
// first field entry), and its object, field, join and compare entries call the same code as
// the general interpreter's instructions (loadField, saveField, FieldState's setters, the
// string stack's joins); the field runs the side array marks run as one step by runFieldStep,
// as in the general interpreter, and fall back to their single instructions when it declines.
// Part of compiledEval.cpp, included before quickEval.inl.

namespace
{
   // Whether a quick form takes the instruction besides the numeric and call ones.
   bool isQuickFieldInstruction(U32 op)
   {
      switch (op)
      {
         case SetObject: case SetField: case SetFieldIndex: case LoadFieldInt: case LoadFieldFloat:
         case LoadFieldString: case SaveFieldInt: case SaveFieldFloat: case SaveFieldString: case AdvanceString:
         case AdvanceStringWithChar: case AdvanceStringWithUnderscore: case AdvanceStringWithNul: case RewindString:
         case TerminateRewindString: case CompareStrings:
            return true;
         default:
            return false;
      }
   }

   // The words a field run takes when it runs whole, from the word behind its first
   // instruction's opcode (0: not a field run).
   U32 fieldRunLength(U8 fuse)
   {
      switch (fuse)
      {
         case CodeBlock::RunFieldLoadFloat: case CodeBlock::RunFieldLoadInt: case CodeBlock::RunFieldLoadString:
            return 6;   // SetVariable's operand, then the read
         case CodeBlock::RunFieldStoreFloat: case CodeBlock::RunFieldStoreInt:
            return 10;
         case CodeBlock::RunFieldUpdateConst:
            return 20;
         case CodeBlock::RunFieldUpdateLocal:
            return 21;
         case CodeBlock::RunFieldUpdateField:
            return 25;
         default:
            return 0;
      }
   }

   // The field state of each quick run that uses one, by its run depth.
   FieldState gQuickFields[MaxRunDepth + 1];
}

/// The field state of the quick run at this depth, emptied: what a general run starts with.
[[gnu::noinline]] static FieldState* takeQuickFields()
{
   FieldState& fs = gQuickFields[gInterpreterDepth];
   fs.curObject.clear();
   fs.prevObject.clear();
   fs.curField = nullptr;
   fs.curFieldSite = nullptr;
   fs.prevField = nullptr;
   fs.curFieldArray.clear();
   fs.prevFieldArray.clear();
   return &fs;
}

/// A quick run's field state, taken at its first field entry.
static inline FieldState& quickFields(FieldState*& fields)
{
   if (!fields)
      fields = takeQuickFields();
   return *fields;
}

/// The field run that begins with the instruction op at ip, as one step (see runFieldStep): the
/// ip of the instruction it goes on with, 0 when the entry's own instruction must run (then
/// the rest one by one). A run that begins with a local's SetVariable does what that
/// instruction does first, and goes on behind it when the run declines.
static U32 quickFieldRun(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 op, U32 ip)
{
   const CodeBlock::VariableSite& run = block->variableSites[ip + 1];
   if (op != SetVariable && op != SetVariableCreate)
   {
      const U32 used = runFieldStep(block, locals, fs, run, nullptr, ip + 1);
      return used ? ip + 1 + used : 0;
   }
   fs.selectVariable();
   VariableEntry* ve = &locals[run.local - 1];
   if (op == SetVariableCreate)
      ve->present = true;
   else if (!ve->present)
      return 0;   // the instruction warns
   curFNDocBlock = nullptr;
   curNSDocBlock = nullptr;
   gScriptState.currentVariable = ve;
   return ip + 2 + runFieldStep(block, locals, fs, run, ve, ip + 2);
}

/// The text join and compare instructions (op at ip).
static void quickTextStep(CodeBlock* block, U32 op, U32 ip)
{
   switch (op)
   {
      case AdvanceString: STR.advance(); break;
      case AdvanceStringWithChar: STR.advanceChar((char)block->code[ip + 1]); break;
      case AdvanceStringWithUnderscore: STR.advanceChar('_'); break;
      case AdvanceStringWithNul: STR.advanceNul(); break;
      case RewindString: STR.rewind(); break;
      case TerminateRewindString: STR.rewindTerminate(); break;
      default:
         if (!pushInt(STR.compare()))
            reportOverflow(block, ip + 1);
         break;
   }
}

/// `<text> $= "constant"` at its AdvanceStringWithNul (ip): compared in place, the constant not
/// copied, as the general interpreter does; false when the instructions run one by one.
static inline bool quickCompareWithConstant(CodeBlock* block, U32 ip)
{
   const CodeWord* code = block->code;
   if (!comparesWithConstant(code, ip + 1, block->codeSize))
      return false;
   if (!pushInt(STR.compareWith(block->functionStrings ? block->functionStrings + code[ip + 2] : "")))
      reportOverflow(block, ip + 1);
   return true;
}

