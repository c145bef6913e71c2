// Native calls of quick forms on a field's text. Part of compiledEval.cpp, after quickRegions.inl.
//
// `getWord(%x.f, 1)` (a function with a slice callback, see ConsoleTextSlice, given a plain field
// of a local's object and then text constants) has its arguments on hand without the string
// stack: the field's text where the field keeps it and the constants where the code keeps them.
// The step at the call's PushFrame finds the function as the call found it last, the object and
// field as the field run does, and calls the slice callback on those texts (it only reads them);
// the result is compared in place with a `$= "constant"` behind it (and the jump on the compare
// taken), or copied once onto the string stack. It leaves what the entries leave: the current
// variable, the field state of SetVariable, SetObject and SetField, the string stack as the
// call's frame leaves it, the compare's result. When anything is not as the step needs it (the
// function not found yet or another one now, refused by its tool flag or argument counts, the
// local unset, no such object or plain dynamic field, a stack or the string buffer too full for
// what the entries would push) the entries run one by one, and say what they say.

namespace
{
   // What follows a slice call (QuickOp::nativeSliceEnd).
   enum : U8
   {
      SliceResult = 1,        // the result as the current string
      SliceCompare = 2,       // compared with a constant: `$= "c"` (AdvanceStringWithNul, LoadString, CompareStrings)
      SliceCompareJump = 3,   // and the compare's JumpIfIntFalse or JumpIfIntTrue
   };
   // At most this many text constants behind the field.
   constexpr U32 MaxSliceConstants = 3;
}

/// Marks the slice calls on a field in a quick form's entries (see above): at each PushFrame
/// followed by a local's field read (a field run), its push, up to three text constants pushed
/// and a plain Call, with no jump landing behind the PushFrame up to the last entry the step
/// takes over.
static void markNativeSlices(CodeBlock* block, std::vector<QuickOp>& ops, U32 count)
{
   const std::vector<U8> landed = jumpTargets(ops, count);
   for (U32 i = 0; i + 8 < count; i++)
   {
      QuickOp* q = &ops[i];
      // (the read is a field run entry, or one that reads the field directly first)
      if (q->kind != QuickPushFrame || (q[1].kind != QuickFieldRun && q[1].kind != QuickFieldRead) ||
          q[1].code != SetVariable ||
          block->variableSites[q[1].ip + 1].fuse != CodeBlock::RunFieldLoadString || q[1].runSlot != i + 6 ||
          q[5].code != LoadFieldString || q[6].kind != QuickPushArgument)
         continue;
      U32 call = i + 7;
      while (call + 1 < count && call - i < 7 + 2 * MaxSliceConstants && ops[call].kind == QuickLoadString &&
             ops[call].code == LoadString && ops[call + 1].kind == QuickPushArgument)
         call += 2;
      if (call >= count || ops[call].kind != QuickCall)
         continue;
      const QuickOp* c = &ops[call];
      U8 end = SliceResult;
      if (call + 3 < count && c[1].code == AdvanceStringWithNul && c[2].code == LoadString && c[3].code == CompareStrings)
      {
         end = SliceCompare;
         if (call + 4 < count && c[4].kind == QuickJumpIf && (c[4].code == JumpIfIntFalse || c[4].code == JumpIfIntTrue))
            end = SliceCompareJump;
      }
      const U32 last = call + (end == SliceResult ? 0 : end == SliceCompare ? 3 : 4);
      bool clear = true;
      for (U32 j = i + 1; j <= last && clear; j++)
         clear = !landed[j];
      if (!clear)
         continue;
      q->kind = QuickNativeSlice;
      q->nativeSliceCall = (U8)(call - i);
      q->nativeSliceEnd = end;
   }
}

/// The step of a QuickNativeSlice entry q (see above): the entry to go on at, or null when the
/// entries must run one by one (nothing done then).
static const QuickOp* sliceOnField(CodeBlock* block, const QuickOp* ops, const QuickOp* q, VariableEntry* locals,
                                   VariableDictionary* frame, FieldState& fs)
{
   const QuickOp* const call = q + q->nativeSliceCall;
   CodeWord* const code = block->code;
   // The function as the call found it last (the call's own lookup otherwise).
   const U64 kindWord = code[call->ip + 3];
   if (kindWord <= ParentCall || (kindWord >> 48) != (U64)(Namespace::mCacheSequence & 0xFFFF))
      return nullptr;
   const Namespace::Entry* entry = (const Namespace::Entry*)(uintptr_t)(kindWord & kEntryMask);
   const U32 constants = (q->nativeSliceCall - 7) / 2;
   const S32 argc = (S32)constants + 2;
   if (entry->mType != Namespace::Entry::StringCallbackType || !entry->mSliceFunc || entry->mToolOnly ||
       (entry->mMinArgs && argc < entry->mMinArgs) || (entry->mMaxArgs && argc > entry->mMaxArgs))
      return nullptr;

   // The field, as its run finds it: a plain dynamic field of the object the local names.
   const QuickOp& read = q[1];
   const CodeBlock::VariableSite& site = block->variableSites[read.ip + 1];
   VariableEntry* const ve = &locals[site.local - 1];
   if (!ve->present || floatTop >= FloatStackSize || intTop >= IntStackSize ||
       STR.mNumFrames >= StringStack::MaxFrames || STR.mStartStackSize + (U32)argc > StringStack::MaxStackDepth)
      return nullptr;
   CodeBlock::FieldRun* run = fieldRunAt(block->fieldRuns, code, site, read.ip + 5);
   SimObject* const object = run ? objectOfVariable(ve) : nullptr;
   DynamicFieldDictionary::Entry* const field = object ? fieldOfRun(*run, object) : nullptr;
   if (!field)
      return nullptr;
   // The arguments' texts: the field's and the constants' (each with its terminator).
   const char* argv[MaxSliceConstants + 3];
   argv[0] = call->name;
   argv[1] = field->text();
   U64 room = (U64)STR.mStart + STR.mLen + 1 + STR.mArgMark + field->capacity + 2;
   for (U32 i = 0; i < constants; i++)
   {
      const QuickOp& constant = q[7 + 2 * i];
      argv[2 + i] = constant.text;
      room += constant.runSlot + 1;
   }
   // (Room for all the entries would push, so none of them would grow the buffer.)
   if (room > STR.mBufferSize)
      return nullptr;

   // What SetVariable, SetObject and SetField leave.
   curFNDocBlock = nullptr;
   curNSDocBlock = nullptr;
   gScriptState.currentVariable = ve;
   fs.selectVariable();
   fs.curObject.setFound(object);
   fs.setField(&code[read.ip + 5]);
   frame->code = block;
   frame->ip = call->ip;

   U32 len;
   const char* text = entry->mSliceFunc(argc, argv, &len);
   // What the call's frame leaves behind: an empty current string at the frame's own start.
   STR.setEmpty();
   if (q->nativeSliceEnd == SliceResult)
   {
      STR.setStringValue(text, len);
      return call + 1;
   }
   const QuickOp& constant = call[2];
   const bool same = len == constant.runSlot && sameSliceNoCase(text, len, constant.text);
   if (q->nativeSliceEnd == SliceCompare)
   {
      intStack[++intTop] = same ? 1 : 0;
      return call + 4;
   }
   // The jump on the compare's result (pushed and popped at once).
   const QuickOp& jump = call[4];
   return same == (jump.code == JumpIfIntTrue) ? ops + jump.slot : call + 5;
}

/// A QuickNativeSlice entry's step, or else its PushFrame's: the entry to go on at.
[[gnu::noinline]] static const QuickOp* quickNativeSlice(CodeBlock* block, const QuickOp* ops, const QuickOp* q,
                                                         VariableEntry* locals, VariableDictionary* frame,
                                                         FieldState& fs)
{
   if (const QuickOp* to = sliceOnField(block, ops, q, locals, frame, fs))
      return to;
   STR.pushFrame();
   return q + 1;
}
