// Quick method calls, and the marks that make short sequences of a quick form's entries single
// steps. Part of compiledEval.cpp, after quickEval.inl.
//
// A method call in a quick form finds its receiver and entry as the general interpreter does
// (methodEntryAt) and runs the entry as a plain call from a quick form does (quickCallTo).

[[gnu::always_inline]] static inline const QuickOp* quickMethodCall(CodeBlock* block, const QuickOp* q,
                                                                    SimObject* saveThis, const char* functionName)
{
   const U32 first = STR.mFrameArgStart[STR.mNumFrames];
   const U32 pushed = STR.mStartStackSize > first ? STR.mStartStackSize - first : 0;
   const U32 argc = (pushed > (U32)StringStack::MaxArgs ? (U32)StringStack::MaxArgs : pushed) + 1;
   const char* receiver = argc > 1 ? STR.mBuffer + STR.mStartOffsets[first] : "";
   Namespace::Entry* nsEntry = methodEntryAt(block, q->ip, q->name, argc, receiver, saveThis, *q);
   if (!nsEntry)
      return q + 1;
   if (nsEntry != q->calleeEntry)
      q->methodNs = nullptr;   // found without the memo (a receiver with components): not for recall
   return quickCallTo(block, nsEntry, q->name, q->ip, q + 1, functionName);
}

// `%x op= c` as one step (a QuickRunUpdate); false when the stacks are too full, so the
// instructions run one by one and report it.
static inline bool quickUpdate(const QuickOp* q, VariableEntry* locals)
{
   if (floatTop + 2 > FloatStackSize || intTop >= IntStackSize)
      return false;
   VariableEntry* ve = &locals[q->runSlot];
   ve->present = true;
   gScriptState.currentVariable = ve;
   curFNDocBlock = nullptr;
   curNSDocBlock = nullptr;
   ve->setFloatValue((F32)arithmetic(q->runOp, ve->getFloatValue(), q->number));
   return true;
}

// A local other than an integer pushed as an argument by its text (out of the executor's loop,
// which keeps its hot paths small); false when the text overflowed (nothing pushed).
[[gnu::noinline]] static bool pushLocalText(VariableEntry* ve)
{
   if (ve->type == VariableEntry::TypeInternalFloat)
   {
      STR.pushFloatArgument(ve->fval);   // (its text and push as one step)
      return true;
   }
   loadVariableText(ve);
   if (STR.mOverflow)
      return false;
   STR.pushArgument();
   return true;
}

// A local pushed as an argument or a text saved in it, as one step (a QuickRunArgLoad or
// QuickRunStoreString at its SetVariable, the local present; kind is the entry's own kind).
// Gives the entry to go on at: an argument's text that overflows stops before its push.
[[gnu::always_inline]] static inline const QuickOp* quickLocalText(const QuickOp* q, U8 kind, VariableEntry* ve)
{
   gScriptState.currentVariable = ve;
   curFNDocBlock = nullptr;
   curNSDocBlock = nullptr;
   if (kind == QuickRunStoreString)
   {
      ve->present = true;
      saveVariableText(ve);
      return q + 3;
   }
   if (ve->type == VariableEntry::TypeInternalInt)
      STR.pushIntArgument(ve->ival);
   else if (!pushLocalText(ve))
      return q + 2;
   return q + 3;
}

// Which of a quick form's entries (and its end, at count) a jump lands on: 1 at each. (A failed
// creation goes on at its CreateObject's failure entry.)
static std::vector<U8> jumpTargets(const std::vector<QuickOp>& ops, U32 count)
{
   std::vector<U8> landed(count + 1, 0);
   for (U32 i = 0; i < count; i++)
   {
      const QuickOp& q = ops[i];
      if ((q.kind == QuickJump || q.kind == QuickJumpIf || q.kind == QuickRunCompareJump ||
           q.kind == QuickCreateObject) &&
          q.slot <= count)
         landed[q.slot] = 1;
   }
   return landed;
}

// Marks the loop tests of two locals (`%i < %count`) in a quick form's entries: SetVariable %a,
// LoadVariableFloat, SetVariable %b, LoadVariableFloat, a comparison and JumpIfIntTrue or
// JumpIfIntFalse, with no jump landing inside, run as one step (QuickRunCompareLocals at the
// first, slot %a and runSlot %b). The steps leave what the six entries leave (the current
// variable, the field state, the number stacks); with a local unset or the stacks too full the
// entries run one by one.
static void markLocalCompares(std::vector<QuickOp>& ops, U32 count)
{
   if (count < 6)
      return;
   const std::vector<U8> landed = jumpTargets(ops, count);
   auto selects = [&](const QuickOp& q) {
      return q.kind == QuickSetVariable || (q.kind == QuickSelectVariable && q.ownKind == QuickSetVariable);
   };
   for (U32 i = 0; i + 6 <= count; i++)
   {
      const QuickOp* q = &ops[i];
      if (!selects(q[0]) || q[1].kind != QuickLoadVariableFloat || !selects(q[2]) ||
          q[3].kind != QuickLoadVariableFloat || q[4].kind != QuickFloatBinary || q[4].code < CompareEqual ||
          q[4].code > CompareNotEqual || q[5].kind != QuickJumpIf ||
          (q[5].code != JumpIfIntTrue && q[5].code != JumpIfIntFalse))
         continue;
      if (landed[i + 1] || landed[i + 2] || landed[i + 3] || landed[i + 4] || landed[i + 5])
         continue;
      QuickOp& first = ops[i];
      first.kind = QuickRunCompareLocals;
      first.base = QuickSetVariable;
      first.runSlot = q[2].slot;
      first.runOp = q[4].code;
      first.jumpOnTrue = q[5].code == JumpIfIntTrue;
   }
}

// Marks a local's most common pairs in a quick form's entries: SetVariable %x and its LoadVariableFloat or
// LoadVariableInt (QuickLoadLocal), and SetVariableCreate %x, SaveVariableInt or SaveVariableFloat
// and the drop of the value (QuickStoreLocal), with no jump landing inside, each run as one step
// that leaves what its entries leave; a load of an unset local runs the entries one by one. The
// step's runOp is the instruction of its load or save.
static void markLocalPairs(std::vector<QuickOp>& ops, U32 count)
{
   const std::vector<U8> landed = jumpTargets(ops, count);
   for (U32 i = 0; i + 1 < count; i++)
   {
      QuickOp& q = ops[i];
      const QuickOp& next = ops[i + 1];
      if (landed[i + 1])
         continue;
      // (In a function with fields the SetVariable is a QuickSelectVariable; the pair's entry
      // empties the field state as it would.)
      const U8 kind = q.kind == QuickSelectVariable ? q.ownKind : q.kind;
      if (kind == QuickSetVariable && (next.kind == QuickLoadVariableFloat || next.kind == QuickLoadVariableInt))
      {
         q.kind = QuickLoadLocal;
         q.runOp = next.code;
      }
      else if (kind == QuickSetVariableCreate && i + 2 < count && !landed[i + 2] &&
               ((next.kind == QuickSaveVariableInt && ops[i + 2].kind == QuickIntToNone) ||
                (next.kind == QuickSaveVariableFloat && ops[i + 2].kind == QuickFloatToNone)))
      {
         q.kind = QuickStoreLocal;
         q.runOp = next.code;
      }
   }
}

// Marks the elements of one computed index (`$a[%i + 1]`, `%p[%n - %k]`) in a quick form's
// entries (of a function without fields): LoadIdentifier a and AdvanceString, an index made by
// numeric entries alone (loads, locals, globals, arithmetic; nothing that touches the string
// stack), its FloatToString or IntToString, RewindString and SetVariableFromString, with no jump
// landing inside. The first entry (QuickElementName) leaves the name unbuilt; the conversion
// (QuickElementIndex, holding the array's name) finds the element of a whole number at once, or
// builds the name then, as the entries would have (the string stack is untouched in between).
static void markComputedElements(std::vector<QuickOp>& ops, U32 count)
{
   auto numeric = [](const QuickOp& q) {
      switch (q.kind)
      {
         case QuickLoadInt: case QuickLoadFloat: case QuickSetVariable: case QuickSetGlobal: case QuickLoadVariableInt:
         case QuickLoadVariableFloat: case QuickLoadLocal: case QuickFloatBinary: case QuickIntBinary: case QuickNot:
         case QuickNotFloat: case QuickComplement: case QuickNegate: case QuickFloatToInt: case QuickIntToFloat:
            return true;
         default:
            return false;
      }
   };
   const std::vector<U8> landed = jumpTargets(ops, count);
   for (U32 i = 0; i + 5 < count; i++)
   {
      QuickOp& name = ops[i];
      if (name.kind != QuickLoadString || name.code != LoadIdentifier || !name.runSlot ||
          ops[i + 1].kind != QuickTextStep || ops[i + 1].code != AdvanceString || landed[i + 1])
         continue;
      U32 k = i + 2;
      while (k < count && numeric(ops[k]) && !landed[k])
         k++;
      if (k == i + 2 || k + 2 >= count || landed[k] || landed[k + 1] || landed[k + 2] ||
          (ops[k].kind != QuickFloatToString && ops[k].kind != QuickIntToString) || ops[k + 1].kind != QuickTextStep ||
          ops[k + 1].code != RewindString || ops[k + 2].kind != QuickSetElement)
         continue;
      name.kind = QuickElementName;
      QuickOp& index = ops[k];
      index.kind = QuickElementIndex;
      index.text = name.text;
      index.runSlot = name.runSlot;
      index.element.next = i;
   }
}

// Marks the copy statements in a quick form's entries: a variable's LoadVariableString, then
// SetVariableCreate of a local or a global, SaveVariableString and StringToNone; or AdvanceString,
// a QuickElement that creates, TerminateRewindString, SaveVariableString and StringToNone. Nothing
// reads the text in between, so the value is copied with its kind (QuickCopy, at the load, slot:
// the target's entry). The entries stay, for jumps landing among them and for the cases the
// copy leaves to them.
static void markCopies(std::vector<QuickOp>& ops, U32 count)
{
   auto is = [&](U32 i, U32 code) { return i < count && ops[i].code == code; };
   for (U32 i = 0; i + 4 <= count; i++)
   {
      QuickOp& load = ops[i];
      if (load.kind != QuickLoadVariableString)
         continue;
      const QuickOp& target = ops[i + 1];
      if (is(i + 1, SetVariableCreate) && (target.base == QuickSetVariableCreate || target.base == QuickSetGlobal) &&
          is(i + 2, SaveVariableString) && is(i + 3, StringToNone))
      {
         load.kind = QuickCopy;
         load.slot = i + 1;
         continue;
      }
      const QuickOp& element = ops[i + 2];
      const bool isElement =
         element.kind == QuickElement || (element.kind == QuickSelectVariable && element.ownKind == QuickElement);
      if (!is(i + 1, AdvanceString) || !isElement || !element.element.create)
         continue;
      const U32 next = element.element.next;
      if (is(next - 1, SetVariableFromStringCreate) && is(next, TerminateRewindString) && is(next + 1, SaveVariableString) &&
          is(next + 2, StringToNone))
      {
         load.kind = QuickCopy;
         load.slot = i + 2;
      }
   }
}
