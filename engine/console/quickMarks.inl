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
   makeCurrent(ve);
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
   makeCurrent(ve);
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

// A number run has at most this many steps.
constexpr size_t MaxNumberSteps = 64;

// Whether a SetVariable entry without a frame slot names a global variable.
static inline bool namesGlobal(const QuickOp& q)
{
   return q.name && q.name[0] == '$';
}

// Number runs (see NumberStepOp): a maximal run of numeric entries, with no jump landing after its
// first, runs as one entry whose steps check neither room nor depth: the room its entries would
// use, and the values pushed before it that they take, are checked once when it begins. Its last
// step takes the value where that is a local's store (SetVariableCreate %x, SaveVariableInt or
// SaveVariableFloat, the drop), a save to the current variable and the drop, or a conditional
// jump; else the values stay on the stacks. It leaves what its entries leave (the current
// variable, the field state, the stacks, a created local present); an unset local it selects, or
// stacks without the room or the values, run the entries one by one instead.
static void markNumberRuns(CodeBlock* block, QuickFunction& quick, U32 count)
{
   const CodeWord* code = block->code;
   std::vector<QuickOp>& ops = quick.ops;
   const std::vector<U8> landed = jumpTargets(ops, count);
   // Kinds an entry may have to begin a run or stand in one (the run does what they do, and
   // runs them when it cannot run), with the entries they span.
   auto spanOf = [](const QuickOp& q) -> U32 {
      switch (q.kind)
      {
         case QuickLoadInt: case QuickLoadFloat: case QuickSetVariable: case QuickSetVariableCreate:
         case QuickLoadVariableInt: case QuickLoadVariableFloat: case QuickFloatBinary: case QuickIntBinary:
         case QuickNot: case QuickNotFloat: case QuickComplement: case QuickNegate: case QuickFloatToInt:
         case QuickIntToFloat:
            return 1;
         case QuickSelectVariable:
            return q.ownKind == QuickSetVariable || q.ownKind == QuickSetVariableCreate ||
                         (q.ownKind == QuickSetGlobal && namesGlobal(q))
                      ? 1
                      : 0;
         case QuickSetGlobal: return namesGlobal(q) ? 1 : 0;
         case QuickLoadLocal: return 2;
         case QuickStoreLocal: return 3;
         case QuickRunCompareJump: return 5;
         case QuickRunUpdate: case QuickRunCompareLocals: return 6;
         default: return 0;
      }
   };
   auto localOf = [&](const QuickOp& q) -> U32 {
      return q.base == QuickSetVariable || q.base == QuickSetVariableCreate ? block->variableSites[q.ip + 1].local : 0;
   };
   // A global variable's SetVariable: the run finds the variable through the site, as the
   // entry does while the site remembers it.
   auto globalOf = [&](const QuickOp& q) { return q.base == QuickSetGlobal && namesGlobal(q); };
   auto selectGlobal = [&](const QuickOp& q) {
      NumberStep select{NumberSelectGlobal, (U8)q.code, 0, {0.0}};
      select.site = &block->variableSites[q.ip + 1];
      return select;
   };
   auto free = [&](U32 from, U32 n) {
      for (U32 j = from; j < from + n; j++)
         if (j >= count || landed[j])
            return false;
      return true;
   };
   for (U32 i = 0; i < count; i++)
   {
      const U32 span = spanOf(ops[i]);
      if (!span)
         continue;
      std::vector<NumberStep> steps;
      // Each stack's depth against its top when the run begins, the highest it gets, and the
      // lowest (below 0: the run takes values pushed before it).
      S32 floats = 0, ints = 0;
      S32 peakFloat = 0, peakInt = 0, lowFloat = 0, lowInt = 0;
      bool selects = false;
      U32 k = i;
      // (At most MaxNumberSteps steps: each pushes at most one value and takes at most two, so
      // the depths stay well inside the bytes and words that keep them.)
      for (; k < count && (k == i || (!landed[k] && spanOf(ops[k]))) && steps.size() < MaxNumberSteps; k++)
      {
         const QuickOp& q = ops[k];
         NumberStep step{0, (U8)q.code, 0, {0.0}};
         S32 popFloats = 0, popInts = 0, pushFloats = 0, pushInts = 0;
         U32 width = 1;
         switch (q.code)
         {
            case LoadInt: step.op = NumberConstInt; step.number = (S32)(U32)code[q.ip + 1]; pushInts = 1; break;
            case LoadFloat:
               step.op = NumberConstFloat;
               step.number = block->functionFloats ? block->functionFloats[code[q.ip + 1]] : 0.0;
               pushFloats = 1;
               break;
            case SetVariable: case SetVariableCreate:
            {
               // A local or global selected for a read in the run (a store ends it).
               const bool reads = k + 1 < count && !landed[k + 1] &&
                                  (ops[k + 1].code == LoadVariableFloat || ops[k + 1].code == LoadVariableInt);
               if (globalOf(q) && reads)
               {
                  step = selectGlobal(q);   // (the read behind it is a step of its own)
                  selects = true;
                  break;
               }
               if (!localOf(q) || !reads)
                  goto runEnds;
               step.slot = localOf(q) - 1;
               if (q.code == SetVariable)
               {
                  step.op = ops[k + 1].code == LoadVariableFloat ? NumberLocalFloat : NumberLocalInt;
                  width = 2;
                  (ops[k + 1].code == LoadVariableFloat ? pushFloats : pushInts) = 1;
               }
               else
                  step.op = NumberSelectCreate;
               selects = true;
               break;
            }
            case LoadVariableFloat: step.op = NumberLoadFloat; pushFloats = 1; break;
            case LoadVariableInt: step.op = NumberLoadInt; pushInts = 1; break;
            case Add: case Subtract: case Multiply: case Divide:
               step.op = U8(NumberAdd + (q.code - Add));
               popFloats = 2;
               pushFloats = 1;
               // A local read just before is the left operand.
               if (!steps.empty() && steps.back().op == NumberLocalFloat)
               {
                  step.op = U8(NumberAddLocal + (q.code - Add));
                  step.slot = steps.back().slot;
                  steps.pop_back();
                  floats--;
                  popFloats = 1;
               }
               break;
            case CompareEqual: case CompareGreater: case CompareGreaterEqual: case CompareLess:
            case CompareLessEqual: case CompareNotEqual:
               step.op = U8(NumberEqual + (q.code - CompareEqual));
               popFloats = 2;
               pushInts = 1;
               break;
            case Xor: case BitAnd: case BitOr: case ShiftRight: case ShiftLeft: case Mod: case LogicalAnd:
            case LogicalOr:
               step.op = q.code == Xor ? NumberXor : q.code == Mod ? NumberMod : q.code == BitAnd ? NumberBitAnd
                         : q.code == BitOr ? NumberBitOr : q.code == ShiftRight ? NumberShiftRight
                         : q.code == ShiftLeft ? NumberShiftLeft : q.code == LogicalAnd ? NumberLogicalAnd
                                                                                         : NumberLogicalOr;
               popInts = 2;
               pushInts = 1;
               break;
            case Not: step.op = NumberNot; popInts = 1; pushInts = 1; break;
            case NotFloat: step.op = NumberNotFloat; popFloats = 1; pushInts = 1; break;
            case Complement: step.op = NumberComplement; popInts = 1; pushInts = 1; break;
            case Negate: step.op = NumberNegate; popFloats = 1; pushFloats = 1; break;
            case FloatToInt: step.op = NumberFloatToInt; popFloats = 1; pushInts = 1; break;
            case IntToFloat: step.op = NumberIntToFloat; popInts = 1; pushFloats = 1; break;
            default: goto runEnds;
         }
         // (A binary instruction pops before it pushes; a local read as an operand was pushed
         // first.)
         lowFloat = std::min(lowFloat, floats - popFloats);
         lowInt = std::min(lowInt, ints - popInts);
         peakFloat = std::max(peakFloat, floats + (step.op >= NumberAddLocal && step.op <= NumberDivideLocal));
         floats += pushFloats - popFloats;
         ints += pushInts - popInts;
         peakFloat = std::max(peakFloat, floats);
         peakInt = std::max(peakInt, ints);
         steps.push_back(step);
         k += width - 1;
      }
   runEnds:
      // What takes the value, by its instruction: no jump landing among its entries, and the
      // value it takes (the top of its stack) one the run pushed.
      const bool hasFloat = floats >= 1, hasInt = ints >= 1;
      NumberStep last{NumberEndPush, 0, 0, {0.0}};
      U32 end = k;
      if (k < count && free(k, 3) && ops[k].code == SetVariableCreate && (localOf(ops[k]) || globalOf(ops[k])) &&
          ((hasInt && ops[k + 1].code == SaveVariableInt && ops[k + 2].code == IntToNone) ||
           (hasFloat && ops[k + 1].code == SaveVariableFloat && ops[k + 2].code == FloatToNone)))
      {
         if (globalOf(ops[k]))
         {
            // (a global's store: its select, then the save to it)
            steps.push_back(selectGlobal(ops[k]));
            last.op = ops[k + 1].code == SaveVariableInt ? NumberEndSaveInt : NumberEndSaveFloat;
         }
         else
         {
            last.op = ops[k + 1].code == SaveVariableInt ? NumberEndStoreInt : NumberEndStoreFloat;
            last.slot = localOf(ops[k]) - 1;
         }
         selects = true;
         end = k + 3;
      }
      else if (k < count && free(k, 2) &&
               ((hasInt && ops[k].code == SaveVariableInt && ops[k + 1].code == IntToNone) ||
                (hasFloat && ops[k].code == SaveVariableFloat && ops[k + 1].code == FloatToNone)))
      {
         last.op = ops[k].code == SaveVariableInt ? NumberEndSaveInt : NumberEndSaveFloat;
         end = k + 2;
      }
      else if (k < count && free(k, 1) &&
               (((ops[k].code == JumpIfIntFalse || ops[k].code == JumpIfIntTrue) && hasInt) ||
                ((ops[k].code == JumpIfFloatFalse || ops[k].code == JumpIfFloatTrue) && hasFloat)))
      {
         last.op = ops[k].code == JumpIfIntFalse   ? NumberEndJumpIntFalse
                   : ops[k].code == JumpIfIntTrue  ? NumberEndJumpIntTrue
                   : ops[k].code == JumpIfFloatFalse ? NumberEndJumpFloatFalse
                                                     : NumberEndJumpFloatTrue;
         last.slot = ops[k].slot;
         end = k + 1;
      }
      // Worth a step only when it covers more than the entry's own kind does.
      if (steps.empty() || end - i <= span || end - i < 3)
         continue;
      steps.push_back(last);
      QuickOp& first = ops[i];
      first.runFallback = first.kind;
      first.kind = QuickNumberRun;
      first.lowFloat = (U8)-lowFloat;
      first.lowInt = (U8)-lowInt;
      first.roomFloat = (U16)(FloatStackSize - peakFloat + lowFloat);
      first.roomInt = (U16)(IntStackSize - peakInt + lowInt);
      first.numberSelects = selects;
      first.numberNext = end;
      first.numberSteps = (const NumberStep*)(uintptr_t)quick.numberSteps.size();   // (made a pointer below)
      quick.numberSteps.insert(quick.numberSteps.end(), steps.begin(), steps.end());
      i = end - 1;
   }
   for (U32 i = 0; i < count; i++)
      if (ops[i].kind == QuickNumberRun)
         ops[i].numberSteps = quick.numberSteps.data() + (uintptr_t)ops[i].numberSteps;
}

// Marks the frame of each call that is its function's last statement (the call, StringToNone,
// Return): a number left as the current string is written as text before the frame is pushed
// (QuickSettleFrame), since the function returns the current string the frame gives back.
static void markEndingCalls(std::vector<QuickOp>& ops, U32 count)
{
   for (U32 i = 0; i + 2 < count; i++)
   {
      const U8 code = ops[i].code;
      if ((code != Call && code != CallResolve) || ops[i + 1].code != StringToNone || ops[i + 2].code != Return)
         continue;
      // Its PushFrame: the first one back whose frame no call or creation between takes.
      U32 open = 0;
      for (U32 j = i; j-- > 0;)
      {
         const U8 at = ops[j].code;
         if (at == Call || at == CallResolve || at == CreateObject)
            open++;
         else if (at == PushFrame)
         {
            if (open == 0)
            {
               if (ops[j].kind == QuickPushFrame || ops[j].kind == QuickPushFrameArgs)
               {
                  ops[j].ownKind = ops[j].kind;
                  ops[j].kind = QuickSettleFrame;
               }
               break;
            }
            open--;
         }
      }
   }
}
