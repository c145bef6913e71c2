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

/// Whether the field run at ip is a read `%x.f` at its SetVariable, or a statement
/// `%x.f = %x.f op c;` at its LoadFloat, whose read of f its site names (see runFieldStep): then
/// its QuickFieldRead or QuickFieldUpdate entry keeps the local's slot and that FieldRun's
/// index, decoded once.
static bool takeFieldRun(CodeBlock* block, U32 op, U32 ip, U32& slot, U32& runIndex)
{
   const U8 fuse = block->variableSites[ip + 1].fuse;
   const bool isRead = op == SetVariable && fuse >= CodeBlock::RunFieldLoadFloat && fuse <= CodeBlock::RunFieldLoadString;
   if (!isRead && (op != LoadFloat || fuse != CodeBlock::RunFieldUpdateConst))
      return false;
   const CodeBlock::VariableSite& read = block->variableSites[isRead ? ip + 1 : ip + 3];
   if (!read.local || (!isRead && read.fuse != CodeBlock::RunFieldLoadFloat) ||
       !fieldRunAt(block->fieldRuns, block->code, read, isRead ? ip + 5 : ip + 7))
      return false;
   slot = read.local - 1;
   runIndex = read.target;
   return true;
}

/// The registered object a local holding its id as a whole number names, and its entry of a
/// field run's field, when the object's slot of gFoundObjects and the run's pool slot (noted
/// plain at this generation) hold them, as findObjectByPlainId and fieldOfRunIn would find
/// them; null otherwise (they then search).
ORV_HOT_FORCE_INLINE static DynamicFieldDictionary::Entry* heldFieldOf(const VariableEntry* ve,
                                                                       const CodeBlock::FieldRun& run,
                                                                       SimObject*& object)
{
   if (!ve->present || ve->type != VariableEntry::TypeInternalInt || (U32)ve->ival - 1 >= 999999999u)
      return nullptr;
   const U32 id = (U32)ve->ival;
   const FoundObject& found = gFoundObjects[id & 2047];
   if (id != found.id || found.foundAt != SimIdDictionary::removals() || found.run != gFoundRun || !found.obj)
      return nullptr;
   object = found.obj;
   DynamicFieldDictionary* dict = dynamicFieldsOf(object);
   if (!dict || run.slot >= DynamicFieldDictionary::PoolSize)
      return nullptr;
   DynamicFieldDictionary::Entry* entry = dict->pooledEntry(run.slot);
   if (entry->slotName != run.name || entry->plainSince != plainFieldStamp(AbstractClassRep::fieldListGeneration()))
      return nullptr;
   return entry;
}

/// The read `%x.f` of a QuickFieldRead entry (at ip, its local's slot and FieldRun as
/// takeFieldRun found them), as quickFieldRun does it, when heldFieldOf finds the field; false
/// (nothing done) otherwise.
ORV_HOT_FORCE_INLINE static bool quickFieldRead(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 ip,
                                                U32 slot, U32 runIndex)
{
   VariableEntry* ve = &locals[slot];
   SimObject* object;
   DynamicFieldDictionary::Entry* entry = heldFieldOf(ve, block->fieldRuns.data()[runIndex], object);
   if (!entry || floatTop >= FloatStackSize || intTop >= IntStackSize)
      return false;
   // What the SetVariable does.
   fs.selectVariable();
   curFNDocBlock = nullptr;
   curNSDocBlock = nullptr;
   gScriptState.currentVariable = ve;
   readFieldRun(fs, object, entry, &block->code[ip + 5], block->variableSites[ip + 1].fuse);
   return true;
}

/// The statement of a QuickFieldUpdate entry (at ip, its local's slot, FieldRun, op and
/// constant c as takeFieldRun found them), as runFieldStep does it, when heldFieldOf finds the
/// field holding a number: nothing read from the code's words. Done: 1; 0 when runFieldStep
/// must take the run (any other case); -1 when the instructions must run one by one, as
/// runFieldStep would decline (the result no whole number kept without text).
ORV_HOT_FORCE_INLINE static int quickFieldUpdate(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 ip,
                                                 U32 slot, U32 runIndex, U32 op, F64 c)
{
   VariableEntry* target = &locals[slot];
   SimObject* object;
   DynamicFieldDictionary::Entry* field = heldFieldOf(target, block->fieldRuns.data()[runIndex], object);
   if (!field || !field->hasNumber || STR.mStartStackSize >= StringStack::MaxStackDepth ||
       floatTop + 2 > FloatStackSize)
      return 0;
   const F64 value = op == Compiler::Add ? field->number + c : arithmetic(op, field->number, c);
   if (!DynamicFieldDictionary::keepsAsNumber(value))
      return -1;
   leaveFieldStatement(fs, target, object, &block->code[ip + 7]);
   DynamicFieldDictionary::storeNumber(field, value);
   return 1;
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

