// Field instructions, text joins and text compares in quick functions. A quick run has its own
// FieldState, as a general run does (the one kept for its run depth, taken and emptied at its
// first field entry), and its object, field, join and compare entries call the same code as
// the general interpreter's instructions (loadField, saveField, FieldState's setters, the
// string stack's joins); the field runs the side array marks run as one step by runFieldStep,
// as in the general interpreter, and fall back to their single instructions when it declines.
// Part of compiledEval.cpp, included before quickEval.inl.

namespace
{
   // Whether the instruction is one of those this file's entries run: objects and fields,
   // text joins and compares.
   bool isQuickFieldInstruction(U32 op)
   {
      switch (op)
      {
         case SetObject: case SetObjectNew: case SetObjectChild: case CreateObject: case AddObject: case EndObject:
         case SetField: case SetFieldIndex: case LoadFieldInt: case LoadFieldFloat:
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
         case CodeBlock::RunFieldStoreText:
            return 9;
         case CodeBlock::RunFieldUpdateConst:
            return 20;
         case CodeBlock::RunFieldUpdateLocal:
            return 21;
         case CodeBlock::RunFieldUpdateField:
            return 25;
         case CodeBlock::RunFieldCompound:
            return 9;
         default:
            return 0;
      }
   }

   // The field state of each quick run that uses one, by its run depth.
   FieldState gQuickFields[MaxRunDepth + 1];

   // The objects a run is making with body blocks (`new C() { ... }`), general and quick runs
   // alike: the one being made (its body's field entries write to it before it is registered)
   // with where its failure goes on (an ip, or a quick entry), and the enclosing ones.
   struct ObjectCreation
   {
      SimObject* current = nullptr;
      U32 failTarget = 0;
      RunStack<std::pair<SimObject*, U32>> outer;

      // CreateObject, its class, name and arguments pushed as a call frame: makes the object,
      // whose failure goes on at fail. False when it could not be made (see failed()).
      bool create(CodeBlock* block, U32 createIp, U32 fail)
      {
         enter(fail);
         const CodeWord* code = block->code + createIp;
         const char* argv[StringStack::MaxArgs + 1];
         const U32 argc = STR.getArgs(nullptr, argv);
         // (the frame stays while the object is made, so script run meanwhile cannot write
         // over its texts)
         current = createNewObject(block, createIp, (StringTableEntry)code[1], code[2] != 0, code[3] != 0,
                                   code[4] != 0, argc, argv);
         STR.popFrame();
         return current != nullptr;
      }
      // AddObject: registers and places the object made and pushes its id. False when it
      // failed (see failed()).
      bool add(CodeBlock* block, U32 addIp)
      {
         forgetDocs();
         if (current && addNewObject(block, addIp, current, block->code[addIp + 1] != 0))
            return true;
         current = nullptr;
         return false;
      }
      void enter(U32 fail)
      {
         if (current)
            outer.push_back({current, failTarget});
         failTarget = fail;
      }
      // A failure: back to the enclosing object; gives where the failed one's code goes on.
      U32 failed()
      {
         const U32 target = failTarget;
         leave();
         return target;
      }
      // EndObject: back to the enclosing object.
      void leave()
      {
         if (outer.empty())
         {
            current = nullptr;
            return;
         }
         current = outer.back().first;
         failTarget = outer.back().second;
         outer.pop_back();
      }
      // The run's end: an object made but never added (an unwinding left its body, or the code
      // ended inside it) belongs to nobody and goes; added ones are the simulation's.
      void finish()
      {
         for (;;)
         {
            if (current && !current->isProperlyAdded())
               delete current;
            if (outer.empty())
               break;
            current = outer.back().first;
            outer.pop_back();
         }
         current = nullptr;
      }
   };
   // Those of each quick run that makes objects, by its run depth.
   ObjectCreation gQuickCreations[MaxRunDepth + 1];
}

/// The object state of the quick run at this depth, taken at its first QuickCreateObject.
static inline ObjectCreation& quickCreation(ObjectCreation*& creating)
{
   if (!creating)
   {
      creating = &gQuickCreations[gInterpreterDepth];
      creating->current = nullptr;
      creating->outer.clear();
   }
   return *creating;
}

/// The object a `new` block of the run is making (what field entries may write to before it is
/// registered), or null.
static inline SimObject* building(const ObjectCreation* creating)
{
   return creating ? creating->current : nullptr;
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
   makeCurrent(ve);
   return ip + 2 + runFieldStep(block, locals, fs, run, ve, ip + 2);
}

/// The field state a quick run's entry that sets all of it uses: the run's own, or (before its
/// first field entry) the one quickFields would take and empty, which the entry's writes then
/// make the run's (the emptying skipped).
static inline FieldState& quickFieldsToSet(FieldState* fields)
{
   return fields ? *fields : gQuickFields[gInterpreterDepth];
}

/// What a QuickFieldRead or QuickFieldUpdate* entry decodes of its field run once (see
/// takeFieldRun): the local naming the object, the FieldRun of the read of f, the right side
/// of an update (a local's slot, or the FieldRun of the read of g), its op, and the run's fuse.
struct QuickFieldRunNote
{
   U32 slot;
   U32 run;
   U32 right;
   U8 op;
   U8 fuse;
   bool ends;   // a statement followed by its function's Return (which returns its value's text)
};

/// Where the read of f of a statement `%x.f = %x.f op <right>;` begins (its SetVariable), in the
/// run of fuse whose first instruction is at ip (see runFieldStep).
static constexpr U32 fieldUpdateReadAt(U8 fuse, U32 ip)
{
   return fuse == CodeBlock::RunFieldUpdateField ? ip + 7 : fuse == CodeBlock::RunFieldUpdateLocal ? ip + 3 : ip + 2;
}

/// Whether the field run at ip (its first instruction op) is one a QuickFieldRead or
/// QuickFieldUpdate* entry takes: a read `%x.f` (or the rest of `%x.f op= v;`) at its
/// SetVariable, or a statement `%x.f = %x.f op <c|%local|%x.g>;` whose read of f its site
/// names (see runFieldStep). Then note holds what the entry needs.
static bool takeFieldRun(CodeBlock* block, U32 op, U32 ip, QuickFieldRunNote& note)
{
   const CodeBlock::VariableSite& run = block->variableSites[ip + 1];
   const U8 fuse = run.fuse;
   if (op == SetVariable && fuse >= CodeBlock::RunFieldLoadFloat && fuse <= CodeBlock::RunFieldLoadString)
   {
      if (!run.local || !fieldRunAt(block->fieldRuns, block->code, run, ip + 5))
         return false;
      note = {run.local - 1, run.target, 0, 0, fuse, false};
      return true;
   }
   if (op == SetVariable && fuse == CodeBlock::RunFieldCompound)
   {
      if (!run.local || !fieldRunAt(block->fieldRuns, block->code, run, ip + 5))
         return false;
      note = {run.local - 1, run.target, 0, run.op, fuse, ip + 10 < block->codeSize && block->code[ip + 10] == Return};
      return true;
   }
   if (op != (fuse == CodeBlock::RunFieldUpdateConst ? LoadFloat : SetVariable) || fuse < CodeBlock::RunFieldUpdateConst ||
       fuse > CodeBlock::RunFieldUpdateField || (fuse != CodeBlock::RunFieldUpdateConst && !run.local))
      return false;
   // (The read of f, as runFieldStep finds it.)
   const U32 readAt = fieldUpdateReadAt(fuse, ip);
   const CodeBlock::VariableSite& read = block->variableSites[readAt + 1];
   if (!read.local || read.fuse != CodeBlock::RunFieldLoadFloat ||
       !fieldRunAt(block->fieldRuns, block->code, read, readAt + 5))
      return false;
   note = {read.local - 1, read.target, run.local - 1, run.op, fuse,
           readAt + 19 < block->codeSize && block->code[readAt + 19] == Return};
   if (fuse == CodeBlock::RunFieldUpdateField)
   {
      if (!fieldRunAt(block->fieldRuns, block->code, run, ip + 5))
         return false;
      note.right = run.target;
   }
   return true;
}

/// The registered object a local holding its id as a whole number names, when the object's slot
/// of gFoundObjects holds it, as findObjectByPlainId would find it (or a local holding a name,
/// when its note of what the name found still holds), and its dictionary of dynamic fields a
/// plain access may use; null otherwise (the general field step then finds the object).
ORV_HOT_FORCE_INLINE static DynamicFieldDictionary* heldObjectOf(const VariableEntry* ve, SimObject*& object)
{
   if (!ve->present)
      return nullptr;
   if (notedObjectOf(ve, object))
      return object ? dynamicFieldsOf(object) : nullptr;
   if (ve->type != VariableEntry::TypeInternalInt || (U32)ve->ival - 1 >= 999999999u)
      return nullptr;
   const U32 id = (U32)ve->ival;
   const FoundObject& found = gFoundObjects[id & (FoundSlots - 1)];
   // (A slot holding the id holds its object: ids are never 0.)
   if (id != found.id || found.foundAt != SimIdDictionary::removalsOf(id) || found.run != gFoundRun)
      return nullptr;
   object = found.obj;
   return dynamicFieldsOf(object);
}

/// The entry of a field run's field in an object's dictionary when it is in the run's slot
/// noted plain at the field lists' generation (stamp: plainFieldStamp of it), as fieldOfRunIn
/// finds it there; null otherwise (fieldOfRunIn then searches).
ORV_HOT_FORCE_INLINE static DynamicFieldDictionary::Entry* heldEntryOf(DynamicFieldDictionary* dict,
                                                                        const CodeBlock::FieldRun& run, U32 stamp)
{
   DynamicFieldDictionary::Entry* entry = dict->slotEntry(run.slot);
   return entry && entry->slotName == run.name && entry->plainSince == stamp ? entry : nullptr;
}

/// The rest of a compound assignment `%x.f op= v;` of a QuickFieldRead entry (at ip, decoded
/// in note), as quickFieldRun does it, when heldObjectOf and heldEntryOf find the field and
/// storeFieldCompound takes it; false (nothing done) otherwise.
[[gnu::noinline]] static bool quickFieldCompound(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 ip,
                                                 const QuickFieldRunNote& note)
{
   VariableEntry* ve = &locals[note.slot];
   SimObject* object;
   DynamicFieldDictionary* dict = heldObjectOf(ve, object);
   DynamicFieldDictionary::Entry* entry =
      dict ? heldEntryOf(dict, block->fieldRuns.data()[note.run], plainFieldStamp(AbstractClassRep::fieldListGeneration()))
           : nullptr;
   return entry && storeFieldCompound(fs, ve, object, entry, note.op, &block->code[ip + 5], note.ends);
}

/// The read `%x.f` of a QuickFieldRead entry (at ip, decoded in note), as quickFieldRun does
/// it, when heldObjectOf and heldEntryOf find the field (or the rest of a compound assignment
/// the entry holds, see quickFieldCompound); false (nothing done) otherwise.
[[gnu::noinline]] static bool quickFieldRead(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 ip,
                                                const QuickFieldRunNote& note)
{
   if (note.fuse == CodeBlock::RunFieldCompound)
      return quickFieldCompound(block, locals, fs, ip, note);
   VariableEntry* ve = &locals[note.slot];
   SimObject* object;
   DynamicFieldDictionary* dict = heldObjectOf(ve, object);
   DynamicFieldDictionary::Entry* entry =
      dict ? heldEntryOf(dict, block->fieldRuns.data()[note.run], plainFieldStamp(AbstractClassRep::fieldListGeneration()))
           : nullptr;
   if (!entry || floatTop >= FloatStackSize || intTop >= IntStackSize)
      return false;
   // What the SetVariable does.
   fs.selectVariable();
   makeCurrent(ve);
   readFieldRun(fs, object, entry, &block->code[ip + 5], note.fuse);
   return true;
}

/// The statement `%x.f = %x.f op <right>;` of a QuickFieldUpdate* entry (at ip, its run's fuse,
/// decoded in note; constant the entry's number, c of RunFieldUpdateConst), as runFieldStep
/// does it, when heldObjectOf and heldEntryOf find its fields holding numbers: nothing read
/// from the code's words. Done: 1; 0 when quickFieldRun must take the run (any other case); -1
/// when the instructions must run one by one, as runFieldStep would decline (`op c` with a
/// result that no field keeps as a number: infinity, NaN).
template <U8 fuse>
ORV_HOT_FORCE_INLINE static int quickFieldUpdate(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 ip,
                                                 const QuickFieldRunNote& note, const F64* constant)
{
   VariableEntry* target = &locals[note.slot];
   SimObject* object;
   DynamicFieldDictionary* dict = heldObjectOf(target, object);
   if (!dict)
      return 0;
   const U32 stamp = plainFieldStamp(AbstractClassRep::fieldListGeneration());
   DynamicFieldDictionary::Entry* field = heldEntryOf(dict, block->fieldRuns.data()[note.run], stamp);
   if (!field || !field->hasNumber)
      return 0;
   F64 right;
   if constexpr (fuse == CodeBlock::RunFieldUpdateConst)
      right = *constant;
   else if constexpr (fuse == CodeBlock::RunFieldUpdateLocal)
   {
      VariableEntry* ve = &locals[note.right];
      if (!ve->present)
         return 0;
      right = ve->getFloatValue();
   }
   else
   {
      DynamicFieldDictionary::Entry* other = heldEntryOf(dict, block->fieldRuns.data()[note.right], stamp);
      if (!other || !other->hasNumber || floatTop >= FloatStackSize || intTop >= IntStackSize)
         return 0;
      right = other->number;
   }
   if (STR.mStartStackSize >= StringStack::MaxStackDepth || floatTop + 2 > FloatStackSize)
      return 0;
   F64 value = note.op == Compiler::Add ? field->number + right : arithmetic(note.op, field->number, right);
   if (!DynamicFieldDictionary::keepsAsNumber(value, value))
      return fuse == CodeBlock::RunFieldUpdateConst ? -1 : 0;
   // (a function that ends in the statement returns the value's text, as the single
   // instructions leave it)
   if (note.ends) [[unlikely]]
      leaveReturnedNumber(value, true);
   leaveFieldStatement(fs, target, object, &block->code[fieldUpdateReadAt(fuse, ip) + 5]);
   DynamicFieldDictionary::storeNumber(field, value);
   return 1;
}

/// quickFieldUpdate of a statement whose right side is a local or another field (out of line:
/// the executor's common case, `op c`, stays small).
template <U8 fuse>
[[gnu::noinline]] static int quickFieldUpdateBy(CodeBlock* block, VariableEntry* locals, FieldState& fs, U32 ip,
                                               const QuickFieldRunNote& note)
{
   return quickFieldUpdate<fuse>(block, locals, fs, ip, note, nullptr);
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
      case RewindString:
         // (the end of an element's name: the element found through the table when it can be)
         if (block->code[ip + 1] == SetVariableFromString || block->code[ip + 1] == SetVariableFromStringCreate)
            ArrayNames::rewindToElement(block, ip + 1);
         else
            STR.rewind();
         break;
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

