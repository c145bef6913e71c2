// Quick method calls and loop regions. Part of compiledEval.cpp, after quickEval.inl.
//
// A method call in a quick form finds its receiver and entry as the general interpreter does
// (methodEntryAt) and runs the entry as a plain call from a quick form does (quickCallTo).
//
// A loop region: a loop of a function without a quick form whose instructions quick forms all
// cover (from the target of the backward jump that closes it to that jump). When the function
// is found to have no quick form, the operand of each such jump is marked in the block's side
// array (fuse QuickRegionMark, the function's offset in local, the region's form in target once
// made). The general interpreter, taking a marked jump, runs the loop from its head in the quick
// executor, in the same run and frame (no frame of its own, the same locals, string stack,
// number stacks and current variable), until control leaves the range: a jump out of it, the
// fall through its end, a Return or the conversion just before one (which exec runs, as its
// result depends on how the function was called), or unwinding. The general run goes on at that
// ip. Tracing, a debugger or a breakpoint written into the block keep the loop in exec.

namespace
{
   constexpr U8 QuickRegionMark = 0xFF;

   bool closesLoop(U32 op)
   {
      return op == Jump || op == JumpIfIntTrue || op == JumpIfIntFalse || op == JumpIfFloatTrue || op == JumpIfFloatFalse;
   }
}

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

// Marks a local's most common pairs in a quick form's entries (of a function without fields,
// where a SetVariable is a plain QuickSetVariable): SetVariable %x and its LoadVariableFloat or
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
      if (q.kind == QuickSetVariable && (next.kind == QuickLoadVariableFloat || next.kind == QuickLoadVariableInt))
      {
         q.kind = QuickLoadLocal;
         q.runOp = next.code;
      }
      else if (q.kind == QuickSetVariableCreate && i + 2 < count && !landed[i + 2] &&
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

// The runs the general interpreter takes as one step that end with the jump at `jump` (a
// compare-and-jump, and an update chained into it), marked (chained 2) or not as closing a
// loop region: exec then looks for the region only at their jumps back.
static void markLoopRuns(CodeBlock* block, U32 jump, bool closes)
{
   CodeBlock::VariableSite* sites = block->variableSites;
   if (jump < 14 || block->code[jump - 6] != LoadFloat || sites[jump - 5].fuse != CodeBlock::RunCompareJump)
      return;
   sites[jump - 5].chained = closes ? 2 : 0;
   if (block->code[jump - 14] == LoadFloat && sites[jump - 13].fuse == CodeBlock::RunUpdate && sites[jump - 13].chained)
      sites[jump - 13].chained = closes ? 2 : 1;
}

// Marks the loop regions of the function at offset (see above).
static void markQuickRegions(CodeBlock* block, U32 offset)
{
   const CodeWord* code = block->code;
   const U32 codeSize = block->codeSize;
   CodeBlock::VariableSite* sites = block->variableSites;
   if (offset + 6 > codeSize || !sites[offset].local)
      return;
   const U32 start = offset + 6 + (U32)code[offset + 5];
   const U32 end = (U32)code[offset + 4];
   if (end > codeSize || start >= end)
      return;
   // uncovered[i]: instructions quick forms do not cover in [start, start + i); isStart[i].
   std::vector<U32> uncovered(end - start + 1, 0);
   std::vector<U8> isStart(end - start + 1, 0);
   std::vector<U32> jumps;
   U32 count = 0;
   for (U32 ip = start; ip < end;)
   {
      const S32 operands = getOperandCount(code, ip, codeSize);
      if (operands < 0 || ip + 1 + (U32)operands > end)
         return;
      isStart[ip - start] = 1;
      if (!quickCovers(code, ip, true))
         count++;
      else if (closesLoop((U32)code[ip]) && code[ip + 1] <= ip)
         jumps.push_back(ip);
      for (U32 p = ip + 1; p <= ip + (U32)operands + 1 && p <= end; p++)
         uncovered[p - start] = count;
      ip += 1 + (U32)operands;
   }
   for (U32 jump : jumps)
   {
      const U64 head = code[jump + 1];
      if (head < start || !isStart[head - start] || uncovered[jump + 2 - start] != uncovered[head - start])
         continue;
      CodeBlock::VariableSite& site = sites[jump + 1];
      site.fuse = QuickRegionMark;
      site.local = offset;
      site.target = 0;
      markLoopRuns(block, jump, true);
   }
}

// Whether a region's run selects a local (a variable instruction, or a run that begins with
// one) before it can leave or branch: exec's object and field state, which such an instruction
// clears, is then cleared before anything could read it, however the loop is run.
static bool selectsLocalFirst(const QuickFunction* quick)
{
   for (const QuickOp& q : quick->ops)
      switch (q.kind)
      {
         case QuickSetVariable: case QuickSetVariableCreate: case QuickRunCompareJump: case QuickRunArgArithmetic:
         case QuickRunUpdate: case QuickRunArgLoad: case QuickRunStoreString: case QuickRunCompareLocals:
         case QuickSetGlobal: case QuickSetElement: case QuickElement: case QuickLoadLocal: case QuickStoreLocal:
            return true;
         case QuickJump: case QuickJumpIf: case QuickRegionExit: case QuickReturn:
            return false;
         default:
            break;
      }
   return false;
}

// The form of the region whose closing jump has its operand at `at`, made on its first run;
// null (and the mark taken away) when it has none.
[[gnu::noinline]] static QuickFunction* makeQuickRegion(CodeBlock* block, U32 at)
{
   CodeBlock::VariableSite& site = block->variableSites[at];
   QuickFunction* quick = buildQuickFunction(block, site.local, (U32)block->code[at], at + 1);
   if (quick && !selectsLocalFirst(quick))
   {
      delete quick;
      quick = nullptr;
   }
   if (!quick)
   {
      site.fuse = 0;
      markLoopRuns(block, at - 1, false);
      return nullptr;
   }
   // Returns, and conversions that make a Return's result, end the region there (exec does
   // them); so does a jump out of the range, through an exit entry for its target.
   std::vector<QuickOp>& ops = quick->ops;
   const size_t count = ops.size() - 1;
   std::vector<U32> exits;
   for (size_t i = 0; i < count; i++)
   {
      QuickOp& q = ops[i];
      if (q.kind == QuickRunReturnLoad || q.kind == QuickRunReturnArithmetic)
         q.kind = q.base;
      const bool makesResult = (q.base == QuickFloatToString || q.base == QuickIntToString) &&
                               ops[i + 1].base == QuickReturn && ops[i + 1].code == Return;
      if (q.base == QuickReturn || makesResult)
         q.kind = QuickRegionExit;
      else if ((q.kind == QuickJump || q.kind == QuickJumpIf) && q.slot == ~0u)
      {
         q.slot = (U32)(ops.size() + exits.size());
         exits.push_back((U32)block->code[q.ip + 1]);
      }
   }
   ops[count].kind = QuickRegionExit;
   for (U32 target : exits)
   {
      QuickOp exit{};
      exit.kind = exit.base = QuickRegionExit;
      exit.ip = target;
      ops.push_back(exit);
   }
   if (block->quickForms.size() < block->functionLocals.size())
      block->quickForms.resize(block->functionLocals.size(), nullptr);
   block->quickForms.push_back(quick);
   site.target = (U32)block->quickForms.size();
   return quick;
}

// Runs the region whose closing jump has its operand at `at` (the jump taken), inside exec's run
// of its function (locals null: not here). Gives the ip exec goes on at: the loop's head when the
// region does not run now.
[[gnu::noinline]] static U32 runQuickRegion(CodeBlock* block, U32 at, VariableEntry* locals, const char* functionName)
{
   const U32 head = (U32)block->code[at];
   if (!locals || quickRunsBlocked(block))
      return head;
#ifdef ORVANE_SANITIZE
   // There the general interpreter's frame is big: a recursion through regions (a few frames
   // more each run) stays in exec beyond a depth, so the deepest recursion still fits the stack.
   if (gInterpreterDepth > 64)
      return head;
#endif
   const CodeBlock::VariableSite& site = block->variableSites[at];
   QuickFunction* region = site.target ? block->quickForms[site.target - 1] : makeQuickRegion(block, at);
   if (!region)
      return head;
   QuickRegionRun run{locals, gScriptState.stack.back(), head};
   runQuick<false, true>(region, block, functionName, nullptr, 0, nullptr, nullptr, nullptr, &run);
   return run.exitIp;
}
