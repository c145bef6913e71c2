// Quick functions: a second form of a script function, made in memory on its first call (never
// written to a compiled file) and run by runQuick: each instruction becomes one entry of an array
// with its operands decoded (jumps hold entry indexes), and common short sequences run as one
// entry. A quick run does what the general interpreter does for the same call, in the same
// order: the same frame on the script state, the real string stack and the shared number stacks
// (so every depth limit and overflow message is the same), the current block and file, the run
// depth, the block's reference, and its result in the same form. A call with tracing on, the
// debugger connected, or into a block a breakpoint was ever written into, takes the general
// path. Part of compiledEval.cpp (it uses the interpreter's stacks and helpers).

// The kinds of a quick form's entries (QuickOpKind, and runQuick's table of their labels).
#define QUICK_KINDS(X) \
   X(QuickLoadInt) \
   X(QuickLoadFloat) \
   X(QuickLoadString) \
   X(QuickSetVariable) \
   X(QuickSetVariableCreate) \
   X(QuickLoadVariableInt) \
   X(QuickLoadVariableFloat) \
   X(QuickLoadVariableString) \
   X(QuickSaveVariableInt) \
   X(QuickSaveVariableFloat) \
   X(QuickSaveVariableString) \
   X(QuickFloatBinary) /* arithmetic and comparisons (code holds the instruction) */ \
   X(QuickIntBinary) \
   X(QuickNot) \
   X(QuickNotFloat) \
   X(QuickComplement) \
   X(QuickNegate) \
   X(QuickJump) \
   X(QuickJumpIf) /* code holds the jump instruction */ \
   X(QuickStringToInt) \
   X(QuickStringToFloat) \
   X(QuickNothing) /* StringToNone */ \
   X(QuickFloatToInt) \
   X(QuickFloatToString) \
   X(QuickFloatToNone) \
   X(QuickIntToFloat) \
   X(QuickIntToString) \
   X(QuickIntToNone) \
   X(QuickPushFrame) \
   X(QuickPushArgument) \
   X(QuickCall) \
   X(QuickReturn) \
   /* Combined steps, at the entry that begins them (when a stack lacks room or the local */ \
   /* is unset, the entry's own instruction runs, then the rest one by one). */ \
   X(QuickRunCompareJump) /* LoadFloat c, SetVariable %x, LoadVariableFloat, compare, JumpIfInt */ \
   X(QuickRunArgArithmetic) /* LoadFloat c, SetVariable %x, LoadVariableFloat, op, FloatToString, PushArgument */ \
   X(QuickRunReturnArithmetic) /* the same ending in FloatToString before a Return */ \
   X(QuickRunReturnLoad) /* SetVariable %x, LoadVariableString before a Return */ \
   X(QuickReturnWhole) /* LoadString of a whole number's own text ("1") before a Return */ \
   /* Method calls (the receiver is the first argument). */ \
   X(QuickMethodCall) \
   X(QuickRunUpdate) /* LoadFloat c, SetVariableCreate %x, LoadVariableFloat, op, SaveVariableFloat, FloatToNone */ \
   X(QuickRunArgLoad) /* SetVariable %x, LoadVariableString, PushArgument */ \
   X(QuickRunStoreString) /* SetVariableCreate %x, SaveVariableString, StringToNone */ \
   /* Objects, fields, text joins and compares (see quickFields.inl). */ \
   X(QuickSetObject) \
   X(QuickSetObjectNew) /* the object a `new` block is building */ \
   X(QuickSetField) \
   X(QuickSetFieldIndex) \
   X(QuickLoadField) /* code holds the instruction */ \
   X(QuickSaveField) \
   X(QuickTextStep) /* the joins, rewinds and CompareStrings */ \
   X(QuickAdvanceNul) /* with `$= "constant"` behind it, compared in place */ \
   X(QuickLoadObject) /* at LoadVariableString before SetObject: the object from the variable */ \
   X(QuickFieldRead) /* a field run's read of `%x.f` (or rest of `%x.f op= v;`), decoded (takeFieldRun) */ \
   X(QuickFieldUpdate) /* a field run's statement `%x.f = %x.f op c;`, decoded */ \
   X(QuickFieldUpdateLocal) /* ... `%x.f = %x.f op %local;` */ \
   X(QuickFieldUpdateField) /* ... `%x.f = %x.f op %x.g;` */ \
   X(QuickFieldRun) /* at the first entry of a field run the side array marks */ \
   X(QuickSelectVariable) /* in a function with fields, an entry beginning with SetVariable */ \
   X(QuickPushFrameArgs) /* a PushFrame with a local pushed as an argument behind it */ \
   X(QuickRunCompareLocals) /* SetVariable %a, LoadVariableFloat, SetVariable %b, LoadVariableFloat, compare, JumpIfInt */ \
   /* Variables without a frame slot (globals, mostly) and array elements. */ \
   X(QuickSetGlobal) /* a SetVariable of a name without a slot, through its site (slot: the site's index) */ \
   X(QuickSetElement) /* SetVariableFromString: the element its name's rewind found, or the name */ \
   X(QuickElement) /* at LoadIdentifier: `$a[%i]`, `$a[%i, %j]`, `$a[5]` found at once (QuickElementNote) */ \
   /* A local's most common pairs (markLocalPairs). */ \
   X(QuickLoadLocal) /* SetVariable %x, LoadVariableFloat or LoadVariableInt (runOp: the load) */ \
   X(QuickStoreLocal) /* SetVariableCreate %x, SaveVariableInt or SaveVariableFloat, IntToNone or FloatToNone */ \
   /* An element of one computed index, `$a[%i + 1]` (markComputedElements). */ \
   X(QuickElementName) /* at LoadIdentifier: the name's first piece left unbuilt */ \
   X(QuickElementIndex) /* at the index's FloatToString or IntToString, with the RewindString and SetVariableFromString */ \
   /* An append statement `%s = %s @ ...;` (findAppendSite), appending in place as exec does. */ \
   X(QuickAppendLoad) /* at its LoadVariableString (slot: the save's entry; ownKind: its AppendPiece) */ \
   X(QuickAppendSave) /* at its SaveVariableString (runOp: the text is read after it) */ \
   /* A copy statement `%x = <variable>;` or `%a[%i] = <variable>;` (markCopies). */ \
   X(QuickCopy) /* at the source's LoadVariableString (slot: the target's entry) */ \
   /* An object made by `new`: CreateObject (slot: its failure's entry), a body block's field */ \
   /* entries, AddObject (the same failure), the children's, EndObject (see ObjectCreation). */ \
   X(QuickCreateObject) \
   X(QuickAddObject) \
   X(QuickEndObject) \
   X(QuickLoadTagged) /* LoadTaggedString (see tagLiteral) */ \
   X(QuickObjectChild) /* SetObjectChild, `<object>->name` (see pushChildOfObject) */ \
   /* A run of numeric entries (and what takes its value) as one step (markNumberRuns). */ \
   X(QuickNumberRun) \
   /* The frame of a call that ends its function (markEndingCalls; ownKind: its own kind). */ \
   X(QuickSettleFrame)

namespace
{
   enum QuickOpKind : U8
   {
#define QUICK_KIND(k) k,
      QUICK_KINDS(QUICK_KIND)
#undef QUICK_KIND
      QuickKindCount
   };

}

// What a QuickAppendLoad appends at once, when its statement appends one piece (and its text is
// not read after it): AppendPieceText (text, runSlot: the constant and its length) or
// AppendPieceLocal (runSlot: the local's slot), behind the separator in runOp (0: none).
enum : U8
{
   AppendPieceNone,
   AppendPieceText,
   AppendPieceLocal,
};

// What a QuickElement decodes of `$a[%i]` or `$a[%i, %j]` (from its LoadIdentifier at ip to its
// SetVariableFromString): each index variable's frame slot, or NoSlot for a global (through the
// site of its name operand, at ip + 4 or ip + 8; a single index's slot[1] is 0), the count of
// indexes, where the SetVariableFromString is, whether the array is global, whether the
// SetVariableFromString creates, and the entry behind it.
struct QuickElementNote
{
   static constexpr U32 NoSlot = ~0u;
   // slot[0] of `$a[5]` (a constant index, in slot[1])
   static constexpr U32 ConstantIndex = ~0u - 1;
   U32 slot[2];
   U32 next;
   U8 count;
   U8 last;   // the SetVariableFromString's distance from ip
   bool global;
   bool create;
};

// The most locals a call's frame pushes with them as one step (QuickOp::frameLocals).
constexpr U32 MaxFrameLocals = 4;

enum NumberStepOp : U8
{
   NumberConstFloat,
   NumberConstInt,
   NumberLocalFloat,   // SetVariable %x and LoadVariableFloat
   NumberLocalInt,     // SetVariable %x and LoadVariableInt
   NumberSelectCreate, // SetVariableCreate %x
   NumberLoadFloat,    // LoadVariableFloat of the current variable
   NumberLoadInt,
   // Arithmetic on the two top floats, then the same with the left operand a local (its
   // SetVariable and LoadVariableFloat pushed just before).
   NumberAdd, NumberSubtract, NumberMultiply, NumberDivide,
   NumberAddLocal, NumberSubtractLocal, NumberMultiplyLocal, NumberDivideLocal,
   // Comparisons (from CompareEqual on), integer operations.
   NumberEqual, NumberGreater, NumberGreaterEqual, NumberLess, NumberLessEqual, NumberNotEqual,
   NumberXor, NumberMod, NumberBitAnd, NumberBitOr, NumberShiftRight, NumberShiftLeft, NumberLogicalAnd,
   NumberLogicalOr,
   NumberNot,
   NumberNotFloat,
   NumberComplement,
   NumberNegate,
   NumberFloatToInt,
   NumberIntToFloat,
   NumberSelectGlobal,   // SetVariable or SetVariableCreate $g, through its site
   // The last step: what takes the value.
   NumberEndPush,
   NumberEndStoreInt,   // a local's store (slot)
   NumberEndStoreFloat,
   NumberEndSaveInt,    // a save to the current variable
   NumberEndSaveFloat,
   NumberEndJumpIntFalse,
   NumberEndJumpIntTrue,
   NumberEndJumpFloatFalse,
   NumberEndJumpFloatTrue,
   NumberStepOpCount
};

// One step of a number run: what one of its entries does.
struct NumberStep
{
   U8 op;      // NumberStepOp
   U8 code;    // an operation's instruction
   U32 slot;   // a local's slot
   union
   {
      F64 number;                      // a constant
      CodeBlock::VariableSite* site;   // a global's SetVariable's site
   };
};

// One instruction of a quick form (or the combined step that begins there).
struct QuickOp
{
   U8 kind;
   U8 base;        // for a combined step, the kind of its first instruction
   U8 code;        // the instruction
   U8 runOp;       // a run's arithmetic or comparison
   U8 jumpOnTrue;  // a compare run
   U8 ownKind;     // QuickSelectVariable, QuickSettleFrame: the entry's own kind; QuickAppendLoad: its AppendPiece
   U32 ip;         // where the instruction starts in the block's code
   U32 slot;       // a local's slot; a jump's (or compare run's) target entry
   U32 runSlot;    // the local of a run
   union
   {
      QuickFieldRunNote fieldRun;   // QuickFieldRead, QuickFieldUpdate (see quickFields.inl)
      QuickElementNote element;     // QuickElement
   };
   union
   {
      F64 number;          // LoadFloat, LoadInt, a run's constant
      const char* text;    // LoadString
      StringTableEntry name;   // SetVariable (for its warning), Call (the function)
   };
   union
   {
      StringTableEntry callNamespace = nullptr;   // a Call
      mutable Namespace* methodNs;                // a method call: its last receiver's namespace
   };
   // A Call's last script function (its entry, while Namespace::mCacheSequence stays the
   // same) and that function's quick form, or null. A method call's entry for methodNs (also a
   // native one, with no form), by the same rule.
   mutable Namespace::Entry* calleeEntry = nullptr;
   mutable QuickFunction* callee = nullptr;
   mutable U32 calleeSequence = 0;
   // Whether calleeEntry, a native, was checked as callable with this call's arguments (see
   // admitNativeCall); the method memo's entries are not.
   mutable bool nativeAdmitted = false;
   // A Call of `Parent::`: its function is looked up in the parent of the running function's
   // namespace, every time (the kept callee is not trusted without that look-up).
   bool parentCall = false;
   // A QuickPushFrameArgs whose call's arguments are just this many locals (each a
   // QuickRunArgLoad), the call right behind them; 0 otherwise.
   U8 frameLocals = 0;
   // A QuickNumberRun (see markNumberRuns): the kind the entry had before (run when the run
   // cannot be), the stack depths it needs, whether it selects a local, the entry behind it and
   // its steps.
   U8 runFallback = 0;
   // (Each stack's top must lie from low up to low + room: the values pushed before the run
   // that it takes, and the room it needs above.)
   U8 lowFloat = 0, lowInt = 0;
   U16 roomFloat = 0, roomInt = 0;
   bool numberSelects = false;
   U32 numberNext = 0;
   const NumberStep* numberSteps = nullptr;

   // methodEntryAt's memo (see there).
   Namespace::Entry* recall(Namespace* ns) const
   {
      return ns == methodNs && calleeSequence == Namespace::mCacheSequence ? calleeEntry : nullptr;
   }
   void remember(Namespace* ns, Namespace::Entry* entry) const;
};

struct QuickFunction
{
   std::vector<QuickOp> ops;   // one per instruction of the body, then an end entry
   std::vector<NumberStep> numberSteps;   // the number runs' steps, each run's ending with its last
   // The frame layout (CodeBlock::FunctionLocals), unpacked.
   const StringTableEntry* slotNames = nullptr;
   U32 slotCount = 0;
   std::vector<U32> paramSlots;   // each declared parameter's slot (NoSlot: none)
   U64 layoutSerial = 0;
   StringTableEntry name = nullptr;
   U32 offset = 0;             // the function's offset (the word after DefineFunction)
   U32 argc = 0;               // declared parameters
};

// Method calls and the steps marks make (quickMarks.inl).
[[gnu::always_inline]] static inline const QuickOp* quickMethodCall(CodeBlock* block, const QuickOp* q,
                                                                    SimObject* saveThis, const char* functionName);
static inline bool quickUpdate(const QuickOp* q, VariableEntry* locals);
[[gnu::always_inline]] static inline const QuickOp* quickLocalText(const QuickOp* q, U8 kind, VariableEntry* ve);

namespace
{
   // Marks a function found not to have a quick form.
   QuickFunction gNotQuick;

   QuickOpKind quickKindOf(U32 op)
   {
      switch (op)
      {
         case LoadInt: return QuickLoadInt;
         case LoadFloat: return QuickLoadFloat;
         case LoadString: return QuickLoadString;
         case LoadTaggedString: return QuickLoadTagged;
         case SetVariable: return QuickSetVariable;
         case SetVariableCreate: return QuickSetVariableCreate;
         case SetVariableFromString: case SetVariableFromStringCreate: return QuickSetElement;
         case LoadVariableInt: return QuickLoadVariableInt;
         case LoadVariableFloat: return QuickLoadVariableFloat;
         case LoadVariableString: return QuickLoadVariableString;
         case SaveVariableInt: return QuickSaveVariableInt;
         case SaveVariableFloat: return QuickSaveVariableFloat;
         case SaveVariableString: return QuickSaveVariableString;
         case CompareEqual: case CompareGreater: case CompareGreaterEqual: case CompareLess:
         case CompareLessEqual: case CompareNotEqual: case Add: case Subtract: case Multiply: case Divide:
            return QuickFloatBinary;
         case Xor: case BitAnd: case BitOr: case ShiftRight: case ShiftLeft: case Mod: case LogicalAnd:
         case LogicalOr:
            return QuickIntBinary;
         case Not: return QuickNot;
         case NotFloat: return QuickNotFloat;
         case Complement: return QuickComplement;
         case Negate: return QuickNegate;
         case Jump: return QuickJump;
         case JumpIfFloatFalse: case JumpIfFloatTrue: case JumpIfIntFalse: case JumpIfIntTrue:
         case JumpIfIntFalseKeep: case JumpIfIntTrueKeep:
            return QuickJumpIf;
         case StringToInt: return QuickStringToInt;
         case StringToFloat: return QuickStringToFloat;
         case StringToNone: return QuickNothing;
         case FloatToInt: return QuickFloatToInt;
         case FloatToString: return QuickFloatToString;
         case FloatToNone: return QuickFloatToNone;
         case IntToFloat: return QuickIntToFloat;
         case IntToString: return QuickIntToString;
         case IntToNone: return QuickIntToNone;
         case PushFrame: return QuickPushFrame;
         case PushArgument: return QuickPushArgument;
         case Call: case CallResolve: return QuickCall;
         default: return QuickReturn;
      }
   }
}

// Whether a quick form takes the instruction: every one a function body holds. (A nested
// definition does not parse, a doc string only stands outside functions, and a breakpoint
// sends its function to the general run.)
static bool quickTakes(U32 op)
{
   return op < NumInstructions && op != DefineFunction && op != DocString && op != Breakpoint;
}

// The element access `$a[%i]` or `$a[%i, %j]` whose LoadIdentifier is at ip (each index a local
// with a slot or a global), or `$a[5]`, decoded into note (next left to the caller); false for
// any other.
static bool decodeElement(const CodeWord* code, const CodeBlock::VariableSite* sites, const char* strings, U32 ip,
                          U32 end, QuickElementNote& note)
{
   // A number stored into the element (its SetVariableFromString at last) as the function's
   // last statement: the element's name is then the text the function gives, which the single
   // instructions build.
   auto endsFunction = [&](U32 last) {
      return last + 3 < end && (code[last + 1] == SaveVariableInt || code[last + 1] == SaveVariableFloat) &&
             (code[last + 2] == IntToNone || code[last + 2] == FloatToNone) && code[last + 3] == Return;
   };
   // LoadIdentifier a, AdvanceString, LoadString "5" (a whole number as it prints), RewindString,
   // SetVariableFromString(Create).
   if (ip + 7 <= end && code[ip + 2] == AdvanceString && code[ip + 3] == LoadString && code[ip + 5] == RewindString &&
       (code[ip + 6] == SetVariableFromString || code[ip + 6] == SetVariableFromStringCreate) && code[ip + 1] &&
       strings)
   {
      S32 index;
      if (!consoleWholeNumberText(strings + code[ip + 4], index) || endsFunction(ip + 6))
         return false;
      note.count = 1;
      note.slot[0] = QuickElementNote::ConstantIndex;
      note.slot[1] = (U32)index;
      note.global = ((StringTableEntry)code[ip + 1])[0] == '$';
      note.create = code[ip + 6] == SetVariableFromStringCreate;
      note.next = ip + 6;
      note.last = 6;
      return true;
   }
   // LoadIdentifier a, AdvanceString, SetVariable i, LoadVariableString, then RewindString, or
   // AdvanceStringWithUnderscore, SetVariable j, LoadVariableString, RewindString, RewindString;
   // then SetVariableFromString(Create).
   if (ip + 8 > end || code[ip + 2] != AdvanceString || code[ip + 3] != SetVariable || code[ip + 5] != LoadVariableString)
      return false;
   U32 last = ip + 7;
   note.count = 1;
   note.slot[1] = 0;   // (so that NoSlot in either slot means an index is a global)
   if (code[ip + 6] != RewindString)
   {
      if (ip + 13 > end || code[ip + 6] != AdvanceStringWithUnderscore || code[ip + 7] != SetVariable ||
          code[ip + 9] != LoadVariableString || code[ip + 10] != RewindString || code[ip + 11] != RewindString)
         return false;
      last = ip + 12;
      note.count = 2;
   }
   if ((code[last] != SetVariableFromString && code[last] != SetVariableFromStringCreate) || !code[ip + 1])
      return false;
   if (endsFunction(last))
      return false;
   for (U32 k = 0; k < note.count; k++)
   {
      const U32 at = ip + 4 + 4 * k;
      const StringTableEntry name = (StringTableEntry)code[at];
      note.slot[k] = sites[at].local ? sites[at].local - 1 : QuickElementNote::NoSlot;
      if (!sites[at].local && (!name || name[0] != '$'))
         return false;
   }
   note.global = ((StringTableEntry)code[ip + 1])[0] == '$';
   note.create = code[last] == SetVariableFromStringCreate;
   note.next = last;   // (an ip, made an entry index by the caller)
   note.last = (U8)(last - ip);
   return true;
}

// Whether the entry pushes a local as an argument in one step (QuickRunArgLoad, in a function
// with fields behind a QuickSelectVariable).
static inline bool argumentLocal(const QuickOp& q)
{
   return q.kind == QuickRunArgLoad || (q.kind == QuickSelectVariable && q.ownKind == QuickRunArgLoad);
}

// Makes the entry i, a LoadVariableString at ip, and its statement's save the two ends of an
// append statement (see findAppendSite), when it is one and its save is an entry of the form.
// Entries up to i are decoded; the save's own entry comes later and is marked there.
template <class EntryAt>
static void markAppend(CodeBlock* block, QuickFunction& quick, U32 i, U32 ip, const EntryAt& entryAt)
{
   const CodeWord* code = block->code;
   const U32 site = findAppendSite(code, block->codeSize, ip);
   if (site == AppendNone)
      return;
   const U32 save = (site - 2) / 2;
   const U32 saveEntry = entryAt(save);
   if (saveEntry == ~0u || saveEntry == 0)
      return;
   QuickOp& q = quick.ops[i];
   q.kind = QuickAppendLoad;
   q.slot = saveEntry;
   q.jumpOnTrue = site & 1;   // (for the save, marked by markAppendSaves)
   q.ownKind = AppendPieceNone;
   // One literal piece or local (with its separator) is appended at once, the statement's other
   // entries skipped (they would only move it there).
   const U32 at = ip + 1 + (code[ip + 1] == AdvanceStringWithChar ? 2 : 1);
   q.runOp = code[ip + 1] == AdvanceStringWithChar ? (U8)code[ip + 2]
             : code[ip + 1] == AdvanceStringWithUnderscore ? (U8)'_'
                                                            : 0;
   if (site & 1)
      return;
   if (block->functionStrings && code[at] == LoadString && code[at + 2] == RewindString && at + 5 == save)
   {
      q.ownKind = AppendPieceText;
      q.text = block->functionStrings + code[at + 1];
      q.runSlot = block->textLengths(true)[code[at + 1]];
   }
   else if (code[at] == SetVariable && block->variableSites[at + 1].local && code[at + 2] == LoadVariableString &&
            code[at + 3] == RewindString && at + 6 == save)
   {
      q.ownKind = AppendPieceLocal;
      q.runSlot = block->variableSites[at + 1].local - 1;
   }
}

// Marks the saves of the append statements markAppend found; their stores run alone.
static void markAppendSaves(std::vector<QuickOp>& ops, U32 count)
{
   for (U32 i = 0; i < count; i++)
      if (ops[i].kind == QuickAppendLoad)
      {
         QuickOp& save = ops[ops[i].slot];
         save.kind = QuickAppendSave;
         save.runOp = ops[i].jumpOnTrue;
         QuickOp& store = ops[ops[i].slot - 1];
         if (store.kind == QuickRunStoreString)
            store.kind = store.base;
      }
}

static void markLocalCompares(std::vector<QuickOp>& ops, U32 count);
static void markLocalPairs(std::vector<QuickOp>& ops, U32 count);
static void markComputedElements(std::vector<QuickOp>& ops, U32 count);
static void markCopies(std::vector<QuickOp>& ops, U32 count);
static void markNumberRuns(CodeBlock* block, QuickFunction& quick, U32 count);
static void markEndingCalls(std::vector<QuickOp>& ops, U32 count);

// The quick form of the function at offset (the word after its DefineFunction), or null.
static QuickFunction* buildQuickFunction(CodeBlock* block, U32 offset)
{
   const CodeWord* code = block->code;
   const U32 codeSize = block->codeSize;
   const CodeBlock::VariableSite* sites = block->variableSites;
   if (offset + 6 > codeSize || !sites[offset].local)
      return nullptr;
   const U32 argc = (U32)code[offset + 5];
   const U32 start = offset + 6 + argc;
   const U32 end = (U32)code[offset + 4];
   if (end > codeSize || start >= end)
      return nullptr;

   // Entry index of every instruction start of the body.
   std::vector<U32> entryOf(end - start + 1, ~0u);
   U32 count = 0;
   for (U32 ip = start; ip < end;)
   {
      const S32 operands = getOperandCount(code, ip, codeSize);
      if (operands < 0 || ip + 1 + (U32)operands > end ||
          !quickTakes((U32)code[ip]))
         return nullptr;
      entryOf[ip - start] = count++;
      ip += 1 + (U32)operands;
   }
   entryOf[end - start] = count;

   auto* quick = new QuickFunction;
   const CodeBlock::FunctionLocals& layout = block->functionLocals[sites[offset].local - 1];
   quick->slotNames = layout.names.data();
   quick->slotCount = (U32)layout.names.size();
   quick->paramSlots.assign(argc, CodeBlock::FunctionLocals::NoSlot);
   for (U32 i = 0; i < argc && i < layout.argSlots.size(); i++)
      quick->paramSlots[i] = layout.argSlots[i];
   quick->layoutSerial = layout.serial;
   quick->name = (StringTableEntry)code[offset];
   quick->offset = offset;
   quick->argc = argc;
   quick->ops.resize(count + 1);
   auto entryAt = [&](U64 target) -> U32 {
      return target >= start && target < end ? entryOf[target - start] : ~0u;
   };
   for (U32 ip = start, i = 0; ip < end; i++)
   {
      const U32 op = (U32)code[ip];
      QuickOp& q = quick->ops[i];
      q.kind = q.base = quickKindOf(op);
      q.code = (U8)op;
      q.ip = ip;
      q.number = 0;
      switch (op)
      {
         case LoadInt: q.number = (S32)(U32)code[ip + 1]; break;
         case LoadFloat: q.number = block->functionFloats ? block->functionFloats[code[ip + 1]] : 0.0; break;
         case LoadString:
         case LoadIdentifier:
            q.kind = q.base = QuickLoadString;
            q.text = op == LoadIdentifier ? (code[ip + 1] ? (StringTableEntry)code[ip + 1] : "")
                     : block->functionStrings ? block->functionStrings + code[ip + 1]
                                              : "";
            q.runSlot = (U32)strlen(q.text);   // for its push as an argument
            // (`return true;`, `return 0;`: handed back as the number, whose text is the same)
            if (S32 whole;
                op == LoadString && ip + 2 < end && code[ip + 2] == Return && consoleWholeNumberText(q.text, whole))
            {
               q.kind = QuickReturnWhole;
               q.number = whole;
            }
            if (op == LoadIdentifier && decodeElement(code, sites, block->functionStrings, ip, end, q.element) &&
                entryAt(q.element.next) != ~0u)
            {
               q.kind = QuickElement;
               q.element.next = entryAt(q.element.next) + 1;
            }
            break;
         case SetVariable: case SetVariableCreate:
            q.name = (StringTableEntry)code[ip + 1];
            q.slot = sites[ip + 1].local - 1;
            if (!sites[ip + 1].local)
            {
               q.kind = q.base = QuickSetGlobal;
               q.slot = ip + 1;
            }
            break;
         case Call: case CallResolve:
            q.name = (StringTableEntry)code[ip + 1];
            q.callNamespace = (StringTableEntry)code[ip + 2];
            q.parentCall = code[ip + 3] == ParentCall;
            if (code[ip + 3] == MethodCall)
            {
               q.kind = q.base = QuickMethodCall;
               q.methodNs = nullptr;
            }
            break;
         default:
            if (q.kind == QuickJump || q.kind == QuickJumpIf)
            {
               q.slot = entryAt(code[ip + 1]);
               if (q.slot == ~0u)
               {
                  delete quick;
                  return nullptr;
               }
            }
            break;
      }
      // The combined steps the block's side array found.
      const CodeBlock::VariableSite& site = sites[ip + 1];
      if (op == LoadFloat && site.local)
      {
         if (site.fuse == CodeBlock::RunCompareJump && entryAt(site.target) != ~0u)
         {
            q.kind = QuickRunCompareJump;
            q.slot = entryAt(site.target);
            q.jumpOnTrue = site.jumpOnTrue;
         }
         else if (site.fuse == CodeBlock::RunArgArithmetic)
            q.kind = QuickRunArgArithmetic;
         else if (site.fuse == CodeBlock::RunReturnArithmetic)
            q.kind = QuickRunReturnArithmetic;
         else if (site.fuse == CodeBlock::RunUpdate)
            q.kind = QuickRunUpdate;
         if (q.kind != q.base)
         {
            q.runSlot = site.local - 1;
            q.runOp = site.op;
            q.number = site.constant;
         }
      }
      else if (op == SetVariable && site.local && site.fuse == CodeBlock::RunReturnLoad)
         q.kind = QuickRunReturnLoad;
      else if (op == SetVariable && site.local && site.fuse == CodeBlock::RunArgLoad)
         q.kind = QuickRunArgLoad;
      else if (op == SetVariableCreate && site.local && site.fuse == CodeBlock::RunStoreString)
         q.kind = QuickRunStoreString;
      // Objects and fields, text joins and compares.
      if (isQuickFieldInstruction(op))
      {
         switch (op)
         {
            case SetObject: q.kind = QuickSetObject; break;
            case SetObjectNew: q.kind = QuickSetObjectNew; break;
            case SetObjectChild: q.kind = QuickObjectChild; break;
            case CreateObject:
               q.kind = QuickCreateObject;
               q.slot = entryAt(code[ip + 5]);
               if (q.slot == ~0u)
               {
                  delete quick;
                  return nullptr;
               }
               break;
            case AddObject: q.kind = QuickAddObject; break;
            case EndObject: q.kind = QuickEndObject; break;
            case SetField: q.kind = QuickSetField; break;
            case SetFieldIndex: q.kind = QuickSetFieldIndex; break;
            case LoadFieldInt: case LoadFieldFloat: case LoadFieldString: q.kind = QuickLoadField; break;
            case SaveFieldInt: case SaveFieldFloat: case SaveFieldString: q.kind = QuickSaveField; break;
            case AdvanceStringWithNul: q.kind = QuickAdvanceNul; break;
            default: q.kind = QuickTextStep; break;
         }
         q.base = q.kind;
         // (the tail of a field store of any value, `%x.f = call();`)
         if (op == AdvanceString && site.fuse == CodeBlock::RunFieldStoreText && entryAt(ip + 10) != ~0u)
         {
            q.kind = QuickFieldRun;
            q.runSlot = entryAt(ip + 10);
         }
      }
      else if (op == LoadVariableString && ip + 1 < end && code[ip + 1] == SetObject)
         q.kind = QuickLoadObject;
      else if (const U32 length = fieldRunLength(site.fuse);
               length && (op == SetVariable || op == SetVariableCreate || op == FloatToString || op == IntToString ||
                (op == LoadFloat && site.fuse == CodeBlock::RunFieldUpdateConst)))
      {
         q.kind = QuickFieldRun;
         q.runSlot = entryAt(ip + 1 + length);   // where the whole run goes on (checked when run)
         if (q.runSlot == ~0u)
            q.runSlot = i + 1;
         else if (takeFieldRun(block, op, ip, q.fieldRun))
            q.kind = q.fieldRun.fuse == CodeBlock::RunFieldUpdateConst   ? QuickFieldUpdate
                     : q.fieldRun.fuse == CodeBlock::RunFieldUpdateLocal ? QuickFieldUpdateLocal
                     : q.fieldRun.fuse == CodeBlock::RunFieldUpdateField ? QuickFieldUpdateField
                                                                          : QuickFieldRead;
      }
      if (op == LoadVariableString && ip + 1 < end && isJoinAdvance(code, ip + 1, codeSize))
         markAppend(block, *quick, i, ip, entryAt);
      ip += 1 + (U32)getOperandCount(code, ip, codeSize);
   }
   markAppendSaves(quick->ops, count);
   // In a function with fields, the entries that begin with a SetVariable empty the field state
   // first (the single SetVariable and the runs beginning with LoadFloat that continue): these
   // through this entry kind, the update and result-store runs (selectLocal) and the local
   // compares (markLocalCompares) themselves. An entry kind that begins with a SetVariable must
   // be one of these.
   // (Joins and compares use no field state.)
   bool hasFields = false;
   for (U32 i = 0; i < count; i++)
      hasFields |= quick->ops[i].kind >= QuickSetObject && quick->ops[i].kind <= QuickFieldRun &&
                   quick->ops[i].kind != QuickTextStep && quick->ops[i].kind != QuickAdvanceNul;
   for (U32 i = 0; hasFields && i < count; i++)
   {
      QuickOp& q = quick->ops[i];
      if (q.kind == QuickSetVariable || q.kind == QuickSetVariableCreate || q.kind == QuickRunCompareJump ||
          q.kind == QuickRunArgArithmetic || q.kind == QuickRunArgLoad || q.kind == QuickSetGlobal ||
          q.kind == QuickSetElement || q.kind == QuickElement)
      {
         q.ownKind = q.kind;
         q.kind = QuickSelectVariable;
      }
   }
   // A call's frame (and the frames of calls it holds) and the locals pushed as its arguments
   // run on without a dispatch each.
   for (U32 i = count - 1; i-- > 0;)
      if (quick->ops[i].kind == QuickPushFrame &&
          (argumentLocal(quick->ops[i + 1]) || quick->ops[i + 1].kind == QuickPushFrameArgs))
      {
         quick->ops[i].kind = QuickPushFrameArgs;
         U32 n = 0;
         while (n < MaxFrameLocals && argumentLocal(quick->ops[i + 1 + 3 * n]))
            n++;
         const U8 call = quick->ops[i + 1 + 3 * n].kind;
         if (n && (call == QuickCall || call == QuickMethodCall))
            quick->ops[i].frameLocals = (U8)n;
      }
   markEndingCalls(quick->ops, count);
   markCopies(quick->ops, count);
   markLocalCompares(quick->ops, count);
   markLocalPairs(quick->ops, count);
   markComputedElements(quick->ops, count);
   markNumberRuns(block, *quick, count);
   QuickOp& last = quick->ops[count];
   last.kind = last.base = QuickReturn;
   last.ip = end;
   return quick;
}

void CodeBlock::freeQuickForms()
{
   for (QuickFunction* quick : quickForms)
      if (quick != &gNotQuick)
         delete quick;
   quickForms.clear();
}

// The quick form of the function at offset, made on its first call (out of line).
[[gnu::noinline]] static QuickFunction* makeQuickForm(CodeBlock* block, U32 offset)
{
   if (!block->variableSites)
      block->prepareSites();
   const U32 index = block->variableSites[offset].local;
   if (!index)
      return nullptr;
   if (block->quickForms.empty())
      block->quickForms.resize(block->functionLocals.size(), nullptr);
   QuickFunction*& quick = block->quickForms[index - 1];
   if (!quick)
   {
      quick = buildQuickFunction(block, offset);
      if (!quick)
         quick = &gNotQuick;
   }
   return quick == &gNotQuick ? nullptr : quick;
}

// Whether calls into the block take the general path now.
ORV_HOT_FORCE_INLINE static bool quickRunsBlocked(const CodeBlock* block)
{
   return !gScriptFastPaths || block->quickOff || gScriptState.slowRuns;
}

// The quick form of the function at offset, or null.
static inline QuickFunction* quickFormAt(CodeBlock* block, U32 offset)
{
   const CodeBlock::VariableSite* sites = block->variableSites;
   const U32 index = sites ? sites[offset].local : 0;
   QuickFunction* quick = index && index <= block->quickForms.size() ? block->quickForms[index - 1] : nullptr;
   if (!quick)
      return makeQuickForm(block, offset);
   return quick == &gNotQuick ? nullptr : quick;
}

// The quick form of a script function entry's code (kept on the entry once found: a call site
// that sees objects of several classes in turn meets several entries).
static inline QuickFunction* quickFormOfEntry(Namespace::Entry* entry)
{
   if (!entry->mQuickKnown)
   {
      entry->mQuick = quickFormAt(entry->mCode, entry->mFunctionOffset);
      entry->mQuickKnown = true;
   }
   return entry->mQuick;
}

// The quick form of a script function's entry when a call may run it now, else null.
static inline QuickFunction* quickFormOf(CodeBlock* block, U32 offset)
{
   return quickRunsBlocked(block) ? nullptr : quickFormAt(block, offset);
}

// The quick form of a quick call's script function (entry), kept on the call.
[[gnu::noinline]] static QuickFunction* cacheQuickCallee(const QuickOp& call, Namespace::Entry* entry)
{
   call.calleeEntry = entry;
   call.calleeSequence = Namespace::mCacheSequence;
   call.callee = quickFormOfEntry(entry);
   return call.callee;
}

void QuickOp::remember(Namespace* ns, Namespace::Entry* entry) const
{
   methodNs = ns;
   calleeEntry = entry;
   calleeSequence = Namespace::mCacheSequence;
   nativeAdmitted = false;
   callee = entry->mType == Namespace::Entry::ScriptFunctionType && entry->mFunctionOffset && entry->mCode
               ? quickFormOfEntry(entry)
               : nullptr;
}

// A quick run. Nested: called by a quick run, the arguments lie in the string stack's top frame
// (argc, argv and argNumbers are not used), and the caller pops that frame as soon as it
// returns.
template <bool Nested>
[[gnu::noinline]] static const char* runQuick(QuickFunction* quick, CodeBlock* block, const char* functionName,
                                              Namespace* thisNamespace, U32 argc, const char** argv,
                                              StringTableEntry packageName, const S64* argNumbers);

// A call from a quick run of a script function without a quick form: what the general
// interpreter's call does.
__attribute__((noinline)) static const char* runGeneralCall(Namespace::Entry* entry, StringTableEntry fnName)
{
   const char* argv[StringStack::MaxArgs + 1];
   const U32 argc = STR.getArgs(fnName, argv, StringStack::WholesPending);
   if (gScriptState.traceOn)
      STR.writeArgTexts();   // the trace prints them
   gScriptCall = true;
   gNumberWanted = !gScriptState.traceOn;
   return entry->mCode->exec(entry->mFunctionOffset, fnName, entry->mNamespace, argc, argv, false, entry->mPackage, -1,
                             STR.argNumbers());
}

// Whether a quick call (call) may run the native entry with argc arguments: refused (with its
// messages, the frame popped and an empty result) or kept on the call as checked.
[[gnu::noinline]] static bool admitNativeCall(CodeBlock* block, const QuickOp& call, Namespace::Entry* entry,
                                              StringTableEntry fnName, U32 callIp, U32 argc)
{
   if (entry->mToolOnly || (entry->mMinArgs && (S32)argc < entry->mMinArgs) ||
       (entry->mMaxArgs && (S32)argc > entry->mMaxArgs))
   {
      STR.writeArgTexts();
      refuseNativeCall(entry, fnName, block->getFileLine(callIp));
      STR.popFrame();
      STR.setEmpty();
      return false;
   }
   call.calleeEntry = entry;
   call.calleeSequence = Namespace::mCacheSequence;
   call.callee = nullptr;
   call.nativeAdmitted = true;
   return true;
}

// A method of one argument pushed as a whole number, its result made the next call's argument
// at once (an object's id given on as a receiver: `%set.getObject(%i).tick()`), with the
// callback that takes the number (see ConsoleMethodOfNumber), once the call (its entry, call)
// has checked the entry; false when quickNativeCall must run it.
[[gnu::noinline]] static bool quickIntOfNumber(const QuickOp& call, Namespace::Entry* entry)
{
   const U32 first = STR.mFrameArgStart[STR.mNumFrames];
   const S64 number = STR.mStartStackSize == first + 2 ? STR.mStartNumbers[first + 2] : StringStack::NoNumber;
   if (number == StringStack::NoNumber || !call.nativeAdmitted || call.calleeEntry != entry ||
       call.calleeSequence != Namespace::mCacheSequence)
      return false;
   const S32 result = entry->mIntOfNumber(gScriptState.thisObject, (S32)number);
   STR.popFrame();
   STR.pushIntArgument(result);
   return true;
}

// A native function called by a quick run (call: its Call entry, after: the entry behind it):
// what the general call does, the conversion that follows it taken over where the general call
// takes it; true when that was used. The entry's argument counts are checked once while the
// call keeps it (its count of arguments is that of its code).
__attribute__((noinline)) static bool quickNativeCall(CodeBlock* block, const QuickOp& call, Namespace::Entry* entry,
                                                      StringTableEntry fnName, U32 callIp, const QuickOp* after,
                                                      const char* functionName)
{
   const U32 next = after->code;
   const char* argv[StringStack::MaxArgs + 1];
   const U32 argc = STR.getArgs(fnName, argv,
                                entry->mFloatArgs    ? StringStack::NumbersPending
                                : entry->mNumberArgs ? StringStack::WholesPending
                                                     : StringStack::AllTexts);
   if ((!call.nativeAdmitted || call.calleeEntry != entry || call.calleeSequence != Namespace::mCacheSequence) &&
       !admitNativeCall(block, call, entry, fnName, callIp, argc))
      return false;
   SimObject* obj = gScriptState.thisObject;
   bool used = false;
   switch (entry->mType)
   {
      case Namespace::Entry::StringCallbackType:
      {
         if (entry->mSliceFunc)
         {
            // The result where it lies: compared there with a constant (as compareNativeText), or
            // copied once.
            U32 len;
            const char* text = entry->mSliceFunc((S32)argc, argv, &len);
            STR.popFrame();
            if (next == AdvanceStringWithNul && after[1].code == LoadString && after[2].code == CompareStrings &&
                STR.mStartStackSize < StringStack::MaxStackDepth && !gUnwinding)
            {
               const bool same = len == after[1].runSlot && sameSliceNoCase(text, len, after[1].text);
               STR.setEmpty();
               if (!pushInt(same ? 1 : 0))
                  reportOverflow(block, after[1].ip);
               return true;   // (the compare's three entries used)
            }
            STR.setStringValue(text, len);
            break;
         }
         const char* ret = entry->cb.mStringCallbackFunc(obj, (S32)argc, argv);
         STR.popFrame();
         if (next == AdvanceStringWithNul && compareNativeText(block, callIp, block->functionStrings, ret))
            return true;   // (the compare's three entries used)
         takeNativeText(ret);
         break;
      }
      case Namespace::Entry::IntCallbackType:
         if (next == PushArgument)
         {
            // (an object's id given on as a method's receiver, mostly)
            const S32 result = entry->cb.mIntCallbackFunc(obj, (S32)argc, argv);
            STR.popFrame();
            STR.pushIntArgument(result);
            return true;
         }
         [[fallthrough]];
      case Namespace::Entry::BoolCallbackType:
      case Namespace::Entry::FloatCallbackType:
      {
         const F64 result = nativeNumber(entry, obj, argc, argv);
         STR.popFrame();
         used = takeNativeNumber(result, entry->mType == Namespace::Entry::FloatCallbackType, next);
         break;
      }
      case Namespace::Entry::VoidCallbackType:
         runVoidNative(block, entry, obj, argc, argv, callIp, next, fnName, functionName);
         break;
      default:
         STR.popFrame();
         STR.setEmpty();
         break;
   }
   return used;
}

// A fraction a quick callee returned without its text (gFloatOnlyText), taken by the entry
// behind its call (q): its number pushed, nothing, or its text written here. Gives the entry
// to go on at.
[[gnu::noinline]] static const QuickOp* takeReturnedFraction(CodeBlock* block, const QuickOp* q)
{
   const U8 next = q->base;
   if (next == QuickStringToFloat || (next == QuickNothing && q[1].code != Return))
   {
      q++;
      if (next == QuickStringToFloat && !pushFloat(consolePrintedNumber(gReturnFraction)))
         reportOverflow(block, q->ip);
   }
   else
      STR.formatFloat(gReturnFraction);
   return q;
}

// A call from a quick run (q the entry after its Call) to the entry found for it: runs it and
// leaves its result as the general interpreter's call does. Gives the entry to go on at (the
// conversion after the call is taken over where the general call takes it); unwinding leaves.
[[gnu::always_inline]] static inline const QuickOp* quickCallTo(CodeBlock* block, Namespace::Entry* nsEntry,
                                                                StringTableEntry fnName, U32 callIp, const QuickOp* q,
                                                                const char* functionName)
{
   const QuickOp& call = q[-1];
   QuickFunction* callee = call.callee;
   // (A quick form kept on the call is that of a script function with code, while the entry and
   // the sequence it was kept with hold.)
   const bool kept = callee && call.calleeEntry == nsEntry && call.calleeSequence == Namespace::mCacheSequence;
   if (!kept && nsEntry->mType != Namespace::Entry::ScriptFunctionType)
   {
      if (nsEntry->mIntOfNumber && q->code == PushArgument && quickIntOfNumber(call, nsEntry))
         return q + 1;
      if (quickNativeCall(block, call, nsEntry, fnName, callIp, q, functionName))
         q += q->code == AdvanceStringWithNul ? 3 : 1;
      return q;
   }
   const char* ret = "";
   ReturnNumber retNumber;
   if (kept || (nsEntry->mFunctionOffset && nsEntry->mCode))
   {
      // A quick callee reads its arguments where they lie on the string stack.
      if (quickRunsBlocked(nsEntry->mCode))
         callee = nullptr;
      else if (!kept)
         callee = call.calleeEntry == nsEntry && call.calleeSequence == Namespace::mCacheSequence
                     ? call.callee
                     : cacheQuickCallee(call, nsEntry);
      if (callee)
         ret = runQuick<true>(callee, nsEntry->mCode, fnName, nsEntry->mNamespace, 0, nullptr, nsEntry->mPackage,
                              nullptr);
      else
         ret = runGeneralCall(nsEntry, fnName);
      retNumber = gReturnNumber;
   }
   STR.popFrame();
   if (gUnwinding)
      return q;
   if (__builtin_expect(ret == gFloatOnlyText, 0))
      return takeReturnedFraction(block, q);
   // (the conversion behind the call taken over: its number pushed, or nothing)
   // (the result of a call that ends its function is the current string it gives)
   const U32 taken = takeCallResult(ret, retNumber, q->code == StringToNone && q[1].code == Return ? (U32)Invalid : q->code);
   q += taken ? 1 : 0;
   if (taken > 1)
      reportOverflow(block, q->ip);
   return q;
}

// The value of a run's `%x + c` or `%x - c` (arg, ve the local) when the local holds an integer,
// c is whole and the value is a whole number below a million: then the local is below 2^24, so
// its float reads the same integer and the float arithmetic gives this value exactly.
[[gnu::always_inline]] static inline bool wholeLocalSum(const QuickOp* arg, const VariableEntry* ve, S32& value)
{
   const F64 c = arg->number;
   if (ve->type != VariableEntry::TypeInternalInt || (arg->runOp != Add && arg->runOp != Subtract) ||
       !(c > -1e6 && c < 1e6) || c != (F64)(S32)c)
      return false;
   const S64 sum = arg->runOp == Add ? (S64)ve->ival + (S32)c : (S64)ve->ival - (S32)c;
   value = (S32)sum;
   return sum > -1000000 && sum < 1000000;
}

// The frame of a call (q, a QuickPushFrameArgs with N frameLocals) and its N locals as one push
// when each holds a whole number below a million (as an integer, or a float pushed as its
// number too) and there is room; false with nothing done.
template <U32 N>
[[gnu::always_inline]] static inline bool pushFrameOfLocals(const QuickOp* q, const VariableEntry* locals)
{
   S32 values[N];
   for (U32 i = 0; i < N; i++)
   {
      const VariableEntry* ve = &locals[q[1 + 3 * i].slot];
      if (!ve->present)
         return false;
      if (ve->type == VariableEntry::TypeInternalInt)
         values[i] = ve->ival;
      else if (ve->type == VariableEntry::TypeInternalFloat && consoleKeepsAsWholeNumber(ve->fval))
         values[i] = (S32)ve->fval;
      else
         return false;
      if (values[i] <= -1000000 || values[i] >= 1000000)
         return false;
   }
   return STR.pushFrameWithNumbers<N>(values);
}

// The variable of a QuickElement (note) at once, in ve: false when an index variable is unset or
// holds no whole number as it prints (or the table is off), so the single entries must run.
// The element's name is not built: nothing reads it after its SetVariableFromString.
[[gnu::always_inline]] static inline bool quickElement(CodeBlock* block, U32 ip, const QuickElementNote& note,
                                                       VariableEntry* locals, VariableEntry*& ve)
{
   S32 index[2] = {0, 0};
   const bool constant = note.slot[0] == QuickElementNote::ConstantIndex;
   if (constant)
      index[0] = (S32)note.slot[1];
   else if (note.slot[0] != QuickElementNote::NoSlot && note.slot[1] != QuickElementNote::NoSlot)
   {
      // (the indexes in locals: the usual access)
      if (!ArrayNames::indexOf(&locals[note.slot[0]], index[0]) ||
          (note.count == 2 && !ArrayNames::indexOf(&locals[note.slot[1]], index[1])))
         return false;
   }
   else
   {
      for (U32 k = 0; k < note.count; k++)
      {
         const VariableEntry* variable;
         if (note.slot[k] != QuickElementNote::NoSlot)
            variable = &locals[note.slot[k]];
         else
         {
            const U32 at = ip + 4 + 4 * k;
            CodeBlock::VariableSite& site = block->variableSites[at];
            variable = rememberedAtSite(site, &gScriptState.globalVars);
            if (!variable)
            {
               VariableEntry* found = gScriptState.globalVars.lookup((StringTableEntry)block->code[at]);
               if (found)
                  rememberAtSite(site, &gScriptState.globalVars, found);
               variable = found;
            }
         }
         if (!ArrayNames::indexOf(variable, index[k]))
            return false;
      }
   }
   ArrayNames::Element* element =
      ArrayNames::elementAt(block, ip + note.last, (StringTableEntry)block->code[ip + 1], note.count, index[0], index[1]);
   if (!element)
      return false;
   // (The entry the element remembers, in the table its array's name says.)
   const VariableDictionary* dict = note.global                  ? &gScriptState.globalVars
                                    : gScriptState.stack.empty() ? nullptr
                                                                 : gScriptState.stack.back();
   ve = element->remembered(dict);
   if (!ve)
      ve = elementEntry(element, note.create);
   return true;
}

/// A QuickCreateObject entry: CreateObject (its frame of class, name and arguments pushed). Gives
/// the entry to go on at: the body's first, or the failure's.
[[gnu::noinline]] static const QuickOp* quickCreateObject(CodeBlock* block, const QuickOp* ops, const QuickOp* q,
                                                          ObjectCreation& creation)
{
   return creation.create(block, q->ip, q->slot) ? q + 1 : ops + creation.failed();
}

/// A QuickAddObject entry: AddObject (registers, places and pushes the id of the object made),
/// or the failure's entry.
[[gnu::noinline]] static const QuickOp* quickAddObject(CodeBlock* block, const QuickOp* ops, const QuickOp* q,
                                                       ObjectCreation& creation)
{
   return creation.add(block, q->ip) ? q + 1 : ops + creation.failed();
}

// What an entry that begins by selecting a local (a SetVariable) does to a function's field state
// (none yet: nothing).
[[gnu::always_inline]] static inline void selectLocal(FieldState* fields)
{
   if (fields)
      fields->selectVariable();
}

// A QuickCopy entry's statement as one step (see markCopies): the entry to go on from, or null
// (nothing done) when the source is unset or an element target is not found at once, for the
// entries to run.
[[gnu::noinline]] static const QuickOp* quickCopy(CodeBlock* block, const QuickOp* ops, const QuickOp* q,
                                                  VariableEntry* locals, FieldState* fields)
{
   VariableEntry* const from = gScriptState.currentVariable;
   const QuickOp* const target = ops + q->slot;
   VariableEntry* to;
   const QuickOp* after;
   if (!from)
      return nullptr;
   if (target->base == QuickSetVariableCreate)
   {
      to = &locals[target->slot];
      to->present = true;
      after = target + 3;
   }
   else if (target->base == QuickSetGlobal)
   {
      to = siteVariable(block->variableSites[target->slot], target->name, true);
      after = target + 3;
   }
   else if (quickElement(block, target->ip, target->element, locals, to))
      after = ops + target->element.next + 3;
   else
      return nullptr;
   selectLocal(fields);
   makeCurrent(to);
   if (!copyWholeNumber(from, to))
      finishCopy(from, to);
   return after;
}

// The text of argument i of the frame a nested quick run was called with, one pushed as a
// fraction written first (a parameter keeps its text).
static inline const char* nestedArgText(U32 i)
{
   const U32 at = STR.mFrameArgStart[STR.mNumFrames] + i;
   if (STR.mArgTextPending[at + 1] == StringStack::PendingFraction)
      STR.writeFrameFractionTexts();
   return STR.mBuffer + STR.mStartOffsets[at];
}

template <bool Nested>
static const char* runQuick(QuickFunction* quick, CodeBlock* block, const char* functionName, Namespace* thisNamespace,
                            U32 argc, const char** argv, StringTableEntry packageName, const S64* argNumbers)
{
   if constexpr (Nested)
   {
      // (the caller pushed the frame: its first argument's index is at most the stack's size)
      const U32 first = STR.mFrameArgStart[STR.mNumFrames];
      const U32 pushed = STR.mStartStackSize - first;
      argc = (pushed > (U32)StringStack::MaxArgs ? (U32)StringStack::MaxArgs : pushed) + 1;
      argv = nullptr;
      argNumbers = STR.mStartNumbers + first;
   }
   // What exec does at the start of a function's run called by script with tracing off.
   if (gUnwinding || gInterpreterDepth >= MaxRunDepth)
   {
      gReturnNumber.text = nullptr;
      if (!gUnwinding)
         reportOverflow(block, quick->offset);
      return "";
   }
   block->incRef();
   gInterpreterDepth++;

   // (A nested run that unwinds leaves the string stack to its caller's unwinding.)
   StringStack::Mark strMark;   // (read only by a run that is not nested)
   if constexpr (!Nested)
      strMark = STR.mark();
   STR.skipReservations();
   const U32 intMark = intTop;
   const U32 floatMark = floatTop;
   // The result is returnedNumber alone (NumberOnly) or, in a nested run, gReturnFraction alone
   // (FractionOnly; see gFloatOnlyText).
   U8 numberOnly = TextResult;
   bool nameSkipped = false;   // a QuickElementName left its name unbuilt for its QuickElementIndex
   S32 returnedNumber = 0;
   // The append statement running (QuickAppendLoad): its save's entry and its state.
   const QuickOp* appendSave = nullptr;
   AppendRun append;
   // A number run's state (QuickNumberRun): the stacks' tops, the current variable, its step.
   U32 numberFloat = 0, numberInt = 0;
   VariableEntry* numberCurrent = nullptr;
   VariableEntry* numberLocal = nullptr;
   const NumberStep* step = nullptr;
   bool numberJump = false;

   VariableDictionary* frame =
      gScriptState.pushFrame(quick->name, thisNamespace, quick->slotCount, quick->slotNames, quick->layoutSerial);
   VariableEntry* const locals = frame->slots;
   {
      U32 filled = argc > 0 ? argc - 1 : 0;
      if (filled > quick->argc)
         filled = quick->argc;
      // (Read before the first store, which the compiler must assume may change them.)
      const U32* const paramSlots = quick->paramSlots.data();
      for (U32 i = 0; i < filled; i++)
      {
         const U32 slot = paramSlots[i];
         if (slot == CodeBlock::FunctionLocals::NoSlot)
            continue;
         VariableEntry* arg = &locals[slot];
         const S64 number = Nested || argNumbers ? argNumbers[i + 1] : StringStack::NoNumber;
         arg->present = true;
         const char* text;
         S32 whole;
         if (number != StringStack::NoNumber)
            arg->setIntValue((S32)number);
         else if (text = argv ? argv[i + 1] : nestedArgText(i); consoleWholeNumberText(text, whole))
            arg->setIntValue(whole);   // (the same text: an object id passed as text, `%this`)
         else
            arg->setStringValue(text);
      }
   }

   CodeBlock* saveCodeBlock = CodeBlock::smCurrentCodeBlock;
   CodeBlock::smCurrentCodeBlock = block;
   if (saveCodeBlock != block && block->name)
      Con::setCurrentFile(block->name, block->mRoot);

   const QuickOp* const ops = quick->ops.data();
   const QuickOp* q = ops;
   FieldState* fields = nullptr;   // taken by the first field entry (see quickFields.inl)
   ObjectCreation* creating = nullptr;   // taken by the first QuickCreateObject
   // Each entry ends with its own jump to the next one's code (threaded, as the general
   // interpreter's dispatch), so the processor predicts each successor apart; fuzzing builds
   // count each step against their budget first.
   static const void* const quickLabels[] = {
#define QUICK_LABEL(k) &&q_##k,
      QUICK_KINDS(QUICK_LABEL)
#undef QUICK_LABEL
   };
   static_assert(sizeof(quickLabels) / sizeof(quickLabels[0]) == QuickKindCount);
   static void* const numberLabels[] = {
      &&n_ConstFloat, &&n_ConstInt, &&n_LocalFloat, &&n_LocalInt, &&n_SelectCreate, &&n_LoadFloat, &&n_LoadInt,
      &&n_Add, &&n_Subtract, &&n_Multiply, &&n_Divide, &&n_AddLocal, &&n_SubtractLocal, &&n_MultiplyLocal,
      &&n_DivideLocal, &&n_Equal, &&n_Greater, &&n_GreaterEqual, &&n_Less, &&n_LessEqual, &&n_NotEqual,
      &&n_Xor, &&n_Mod, &&n_BitAnd, &&n_BitOr, &&n_ShiftRight, &&n_ShiftLeft, &&n_LogicalAnd, &&n_LogicalOr,
      &&n_Not, &&n_NotFloat, &&n_Complement, &&n_Negate, &&n_FloatToInt, &&n_IntToFloat, &&n_SelectGlobal, &&n_EndPush,
      &&n_EndStoreInt, &&n_EndStoreFloat, &&n_EndSaveInt, &&n_EndSaveFloat, &&n_EndJumpIntFalse,
      &&n_EndJumpIntTrue, &&n_EndJumpFloatFalse, &&n_EndJumpFloatTrue,
   };
   static_assert(sizeof(numberLabels) / sizeof(numberLabels[0]) == NumberStepOpCount);
#ifdef ORVANE_FUZZING
#define QUICK_COUNT_STEP              \
   if (gInstructionBudget == 0)       \
   {                                  \
      gUnwinding = true;              \
      goto leave;                     \
   }                                  \
   if (gInstructionBudget > 0)        \
      gInstructionBudget--;
#else
#define QUICK_COUNT_STEP
#endif
// Ends the run with a number alone as its result: number (keptNumber's) when it is one, else,
// in a nested run, the fraction when isFraction (see gFloatOnlyText).
#define QUICK_RETURN_NUMBER(number, isFraction, fraction)             \
   do                                                                 \
   {                                                                  \
      if (const S64 whole = (number); whole != StringStack::NoNumber) \
      {                                                               \
         returnedNumber = (S32)whole;                                 \
         numberOnly = NumberOnly;                                     \
         goto leave;                                                  \
      }                                                               \
      if (Nested && (isFraction)) [[unlikely]]                        \
      {                                                               \
         gReturnFraction = (fraction);                                \
         numberOnly = FractionOnly;                                   \
         goto leave;                                                  \
      }                                                               \
   } while (0)
// Runs the entry as the kind k instead (its own instruction, mostly, when its step cannot run).
#define QUICK_AS(k)    \
   do                  \
   {                   \
      kind = (k);      \
      goto dispatch;   \
   } while (0)
#define QUICK_NEXT               \
   do                            \
   {                             \
      QUICK_COUNT_STEP           \
      kind = q->kind;            \
      goto* quickLabels[kind];   \
   } while (0)
   U8 kind;
   for (;;)
   {
      QUICK_COUNT_STEP
      kind = q->kind;
   dispatch:
      switch (kind)
      {
         case QuickRunCompareJump: q_QuickRunCompareJump:
         {
            VariableEntry* ve = &locals[q->runSlot];
            if (!ve->present || floatTop + 2 > FloatStackSize || intTop >= IntStackSize)
               QUICK_AS(q->base);
            makeCurrent(ve);
            q = compareNumbers(q->runOp, ve->getFloatValue(), q->number) == (q->jumpOnTrue != 0) ? ops + q->slot : q + 5;
            QUICK_NEXT;
         }
         case QuickRunArgArithmetic: q_QuickRunArgArithmetic:
         case QuickRunReturnArithmetic: q_QuickRunReturnArithmetic:
         argArithmetic:
         {
            VariableEntry* ve = &locals[q->runSlot];
            if (!ve->present || floatTop + 2 > FloatStackSize)
               QUICK_AS(q->base);
            makeCurrent(ve);
            const F64 value = arithmetic(q->runOp, ve->getFloatValue(), q->number);
            if (kind == QuickRunArgArithmetic)
            {
               STR.pushFloatArgument(value);
               q += 6;
               // (a call's only argument: the call runs on without a dispatch)
               if (q->kind == QuickCall && !STR.mOverflow)
                  goto call;
               break;
            }
            if (!gScriptState.traceOn)
               QUICK_RETURN_NUMBER(keptNumber(value), true, value);
            STR.formatFloat(value);
            q += 5;
            break;
         }
         case QuickRunReturnLoad: q_QuickRunReturnLoad:   // at its SetVariable; the Return follows
         {
            VariableEntry* ve = &locals[q->slot];
            if (!ve->present)
               QUICK_AS(q->base);
            makeCurrent(ve);
            // A whole number is handed back as the number alone (as when its text is pending).
            if ((ve->type == VariableEntry::TypeInternalInt || ve->type == VariableEntry::TypeInternalFloat) &&
                !gScriptState.traceOn)
               QUICK_RETURN_NUMBER(ve->type == VariableEntry::TypeInternalInt ? keptNumber((S64)ve->ival)
                                                                              : keptNumber((F64)ve->fval),
                                   ve->type == VariableEntry::TypeInternalFloat, ve->fval);
            loadVariableText(ve);
            q += 2;
            if (STR.mOverflow)
               reportOverflow(block, q->ip);
            goto leave;
         }
         case QuickReturnWhole: q_QuickReturnWhole:
            if (gScriptState.traceOn)
               QUICK_AS(QuickLoadString);
            returnedNumber = (S32)q->number;
            numberOnly = NumberOnly;
            goto leave;
         case QuickSelectVariable: q_QuickSelectVariable:
            // What the SetVariable this entry begins with does to the field state.
            selectLocal(fields);
            QUICK_AS(q->ownKind);
         case QuickFieldRun: q_QuickFieldRun:
         {
            const U32 next = quickFieldRun(block, locals, quickFields(fields), q->code, q->ip);
            if (!next)
               QUICK_AS(q->base);
            const QuickOp* to = ops + q->runSlot;
            if (to->ip != next)
               for (to = q + 1; to->ip < next;)
                  to++;
            q = to;
            break;
         }
         case QuickFieldRead: q_QuickFieldRead:
            if (!quickFieldRead(block, locals, quickFields(fields), q->ip, q->fieldRun))
               QUICK_AS(QuickFieldRun);
            q = ops + q->runSlot;
            break;
         case QuickFieldUpdate: q_QuickFieldUpdate: case QuickFieldUpdateLocal: q_QuickFieldUpdateLocal: case QuickFieldUpdateField: q_QuickFieldUpdateField:
         {
            FieldState& fs = quickFieldsToSet(fields);
            const int done =
               kind == QuickFieldUpdate
                  ? quickFieldUpdate<CodeBlock::RunFieldUpdateConst>(block, locals, fs, q->ip, q->fieldRun, &q->number)
               : kind == QuickFieldUpdateLocal
                  ? quickFieldUpdateBy<CodeBlock::RunFieldUpdateLocal>(block, locals, fs, q->ip, q->fieldRun)
                  : quickFieldUpdateBy<CodeBlock::RunFieldUpdateField>(block, locals, fs, q->ip, q->fieldRun);
            if (done > 0)
            {
               fields = &fs;
               q = ops + q->runSlot;
               break;
            }
            QUICK_AS(done < 0 ? q->base : (U8)QuickFieldRun);
         }
         case QuickLoadObject: q_QuickLoadObject:
            if (!quickFields(fields).setObjectFromVariable(gScriptState.currentVariable))
               QUICK_AS(q->base);
            q += 2;
            break;
         case QuickSetObject: q_QuickSetObject:
            quickFields(fields).setObject();
            q++;
            break;
         case QuickSetObjectNew: q_QuickSetObjectNew:
            quickFields(fields).curObject.set(building(creating));
            q++;
            QUICK_NEXT;
         case QuickCreateObject: q_QuickCreateObject:
            q = quickCreateObject(block, ops, q, quickCreation(creating));
            break;   // (a message may have been printed, script run)
         case QuickAddObject: q_QuickAddObject:
            q = quickAddObject(block, ops, q, quickCreation(creating));
            break;
         case QuickObjectChild: q_QuickObjectChild:
            pushChildOfObject(block, quickFields(fields), building(creating), q->ip);
            q++;
            break;
         case QuickLoadTagged: q_QuickLoadTagged:
         {
            char tag[16];
            if (block->functionStrings)
               STR.setStringValue(tagLiteral(block, block->functionStrings, q->ip + 1, tag));
            else
               STR.setEmpty();
            q++;
            break;
         }
         case QuickEndObject: q_QuickEndObject:
            if (block->code[q->ip + 1] == 0)
               popInt();
            quickCreation(creating).leave();
            q++;
            QUICK_NEXT;
         case QuickSetField: q_QuickSetField:
            quickFields(fields).setField(&block->code[q->ip + 1]);
            q++;
            break;
         case QuickSetFieldIndex: q_QuickSetFieldIndex:
            quickFields(fields).curFieldArray = STR.getStringValue();
            q++;
            break;
         case QuickLoadField: q_QuickLoadField:
            loadField(quickFields(fields), q->code, building(creating), block, q->ip + 1);
            q++;
            break;
         case QuickSaveField: q_QuickSaveField:
            saveField(quickFields(fields), q->code, building(creating), &block->code[q->ip]);
            q++;
            break;
         case QuickAdvanceNul: q_QuickAdvanceNul:
            if (quickCompareWithConstant(block, q->ip))
            {
               q += 3;
               break;
            }
            [[fallthrough]];
         case QuickTextStep: q_QuickTextStep:
            quickTextStep(block, q->code, q->ip);
            q++;
            break;
         case QuickLoadInt: q_QuickLoadInt:
            if (!pushInt((S64)q->number))
               reportOverflow(block, q[1].ip);
            q++;
            break;
         case QuickLoadFloat: q_QuickLoadFloat:
            if (!pushFloat(q->number))
            {
               reportOverflow(block, q->ip + 1);
               q++;
               break;
            }
            q++;
            QUICK_NEXT;
         case QuickLoadString: q_QuickLoadString:
            if (q[1].base == QuickPushArgument && STR.pushTextArgument(q->text, q->runSlot))
            {
               q += 2;
               break;
            }
            STR.setStringValue(q->text, q->runSlot);   // (its length known)
            q++;
            break;
         case QuickSetVariable: q_QuickSetVariable:
         case QuickSetVariableCreate: q_QuickSetVariableCreate:
         {
            forgetDocs();
            VariableEntry* ve = &locals[q->slot];
            if (kind == QuickSetVariableCreate)
               ve->present = true;
            else if (!ve->present)
            {
               ve = nullptr;
               if (Con::gWarnUndefinedScriptVariables)
                  Con::printWarningOfType(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", q->name);
            }
            gScriptState.currentVariable = ve;
            q++;
            QUICK_NEXT;
         }
         case QuickLoadVariableInt: q_QuickLoadVariableInt:
         {
            VariableEntry* ve = gScriptState.currentVariable;
            if (!pushInt(ve ? ve->getIntValue() : 0))
               reportOverflow(block, q[1].ip);
            q++;
            break;
         }
         case QuickLoadVariableFloat: q_QuickLoadVariableFloat:
         {
            VariableEntry* ve = gScriptState.currentVariable;
            if (!pushFloat(ve ? ve->getFloatValue() : 0.0))
            {
               reportOverflow(block, q[1].ip);
               q++;
               break;
            }
            q++;
            QUICK_NEXT;
         }
         case QuickLoadVariableString: q_QuickLoadVariableString:
         {
            VariableEntry* ve = gScriptState.currentVariable;
            q++;
            if (!ve)
               STR.setEmpty();
            else
            {
               loadVariableText(ve);
               if ((ve->type == VariableEntry::TypeInternalFloat || ve->type == VariableEntry::TypeInternalInt) &&
                   q->base == QuickPushArgument)
               {
                  STR.pushArgument();
                  q++;
               }
            }
            break;
         }
         case QuickSaveVariableInt: q_QuickSaveVariableInt:
            if (gScriptState.currentVariable)
               gScriptState.currentVariable->setIntValue((S32)(intTop ? intStack[intTop] : 0));
            q++;
            break;
         case QuickSaveVariableFloat: q_QuickSaveVariableFloat:
            if (gScriptState.currentVariable)
               gScriptState.currentVariable->setFloatValue((F32)(floatTop ? floatStack[floatTop] : 0.0));
            q++;
            QUICK_NEXT;
         case QuickSaveVariableString: q_QuickSaveVariableString:
            if (VariableEntry* ve = gScriptState.currentVariable)
               saveVariableText(ve);
            q++;
            break;
         case QuickAppendLoad: q_QuickAppendLoad:
         {
            // As exec: a text variable keeps its text while the pieces are joined.
            VariableEntry* ve = gScriptState.currentVariable;
            if (!gScriptFastPaths || !ve || ve->type != VariableEntry::TypeInternalString)
               goto q_QuickLoadVariableString;
            if (q->ownKind == AppendPieceText && appendLiteralPiece(ve, (char)q->runOp, q->text, q->runSlot))
            {
               q = ops + q->slot + 1;
               break;
            }
            // A local's text (not the variable's own, which the append may move) as a literal's;
            // a local that is unset (its SetVariable warns) or holds a number runs the entries.
            if (q->ownKind == AppendPieceLocal)
               if (VariableEntry* piece = &locals[q->runSlot];
                   piece != ve && piece->present && piece->type == VariableEntry::TypeInternalString &&
                   appendLiteralPiece(ve, (char)q->runOp, piece->sval ? piece->sval : "", piece->textLength()))
               {
                  q = ops + q->slot + 1;
                  break;
               }
            beginAppend(append, ve);
            appendSave = ops + q->slot;
            q++;
            break;
         }
         case QuickAppendSave: q_QuickAppendSave:
            if (appendSave == q)
            {
               appendSave = nullptr;
               if (finishAppend(append, q->runOp) || STR.mOverflow)
               {
                  q++;
                  break;
               }
            }
            goto q_QuickSaveVariableString;
         case QuickFloatBinary: q_QuickFloatBinary:
         {
            const F64 left = popFloat();
            const F64 right = popFloat();
            if (q->code >= Add)
               pushFloat(arithmetic(q->code, left, right));
            else
               pushInt(compareNumbers(q->code, left, right) ? 1 : 0);
            q++;
            QUICK_NEXT;
         }
         case QuickIntBinary: q_QuickIntBinary:
         {
            const S64 left = popInt();
            const S64 right = popInt();
            pushInt(integerOperation(q->code, left, right));   // (two taken, one given: room)
            q++;
            QUICK_NEXT;
         }
         case QuickNot: q_QuickNot:
            if (intTop)
               intStack[intTop] = intStack[intTop] == 0 ? 1 : 0;
            q++;
            QUICK_NEXT;
         case QuickNotFloat: q_QuickNotFloat:
            pushInt(popFloat() == 0.0 ? 1 : 0);
            q++;
            break;
         case QuickComplement: q_QuickComplement:
            if (intTop)
               intStack[intTop] = ~intStack[intTop];
            q++;
            QUICK_NEXT;
         case QuickNegate: q_QuickNegate:
            if (floatTop)
               floatStack[floatTop] = -floatStack[floatTop];
            q++;
            QUICK_NEXT;
         case QuickJump: q_QuickJump:
            q = ops + q->slot;
            QUICK_NEXT;
         case QuickJumpIf: q_QuickJumpIf:
         {
            bool jump;
            switch (q->code)
            {
               case JumpIfFloatFalse: jump = popFloat() == 0.0; break;
               case JumpIfFloatTrue: jump = popFloat() != 0.0; break;
               case JumpIfIntFalse: jump = popInt() == 0; break;
               case JumpIfIntTrue: jump = popInt() != 0; break;
               case JumpIfIntFalseKeep:
                  jump = intTop && intStack[intTop] == 0;
                  if (!jump)
                     popInt();
                  break;
               default:
                  jump = intTop && intStack[intTop] != 0;
                  if (!jump)
                     popInt();
                  break;
            }
            q = jump ? ops + q->slot : q + 1;
            QUICK_NEXT;
         }
         case QuickStringToInt: q_QuickStringToInt:
            q++;
            if (!pushInt(currentInt()))
               reportOverflow(block, q->ip);
            break;
         case QuickStringToFloat: q_QuickStringToFloat:
            q++;
            if (!pushFloat(currentFloat()))
               reportOverflow(block, q->ip);
            break;
         case QuickNothing: q_QuickNothing:
            q++;
            break;
         case QuickFloatToInt: q_QuickFloatToInt:
            pushInt(floatToInt(popFloat()));
            q++;
            break;
         case QuickFloatToString: q_QuickFloatToString:
         case QuickIntToString: q_QuickIntToString:
         {
            const bool isFloat = kind == QuickFloatToString;
            const F64 floatValue = isFloat ? popFloat() : 0.0;
            const S64 intValue = isFloat ? 0 : popInt();
            q++;
            if (q->base == QuickReturn && q->code == Return && !gScriptState.traceOn)
               QUICK_RETURN_NUMBER(isFloat ? keptNumber(floatValue) : keptNumber(intValue), isFloat, floatValue);
            if (q->base == QuickPushArgument)
            {
               if (isFloat)
                  STR.pushFloatArgument(floatValue);
               else
                  STR.pushIntArgument((S32)intValue);
               q++;
            }
            else if (isFloat)
               STR.formatFloat(floatValue);
            else
               STR.formatInt((S32)intValue);
            break;
         }
         case QuickFloatToNone: q_QuickFloatToNone:
            popFloat();
            q++;
            QUICK_NEXT;
         case QuickIntToFloat: q_QuickIntToFloat:
            pushFloat((F64)popInt());
            q++;
            break;
         case QuickIntToNone: q_QuickIntToNone:
            popInt();
            q++;
            QUICK_NEXT;
         case QuickPushFrame: q_QuickPushFrame:
         pushFrame:
            if (q[1].kind == QuickRunArgArithmetic)
            {
               // A call's frame with its one argument `%x op c`: both pushes as one step when
               // the argument is a whole number and there is room, else one by one.
               const QuickOp* const arg = q + 1;
               VariableEntry* ve = &locals[arg->runSlot];
               if (arg[6].kind == QuickCall && ve->present && floatTop + 2 <= FloatStackSize)
               {
                  makeCurrent(ve);
                  S32 whole;
                  if (wholeLocalSum(arg, ve, whole) ? STR.pushFrameWithNumbers<1>(&whole)
                                                    : STR.pushFrameWithNumber(arithmetic(arg->runOp, ve->getFloatValue(),
                                                                                         arg->number)))
                  {
                     q = arg + 6;
                     goto call;
                  }
               }
               STR.pushFrame();
               q++;
               if (STR.mOverflow)
                  break;
               kind = QuickRunArgArithmetic;
               goto argArithmetic;
            }
            STR.pushFrame();
            q++;
            break;
         case QuickPushFrameArgs: q_QuickPushFrameArgs:
         pushFrameArgs:
            if (q->frameLocals)
            {
               // A call whose arguments are all locals (a method's receiver id, mostly): its
               // frame and their pushes as one step when they hold whole numbers and there is
               // room, else one by one.
               bool pushed;
               switch (q->frameLocals)
               {
                  case 1: pushed = pushFrameOfLocals<1>(q, locals); break;
                  case 2: pushed = pushFrameOfLocals<2>(q, locals); break;
                  case 3: pushed = pushFrameOfLocals<3>(q, locals); break;
                  default: pushed = pushFrameOfLocals<4>(q, locals); break;
               }
               if (pushed)
               {
                  // What the locals' entries leave.
                  if (q[1].kind == QuickSelectVariable)
                     selectLocal(fields);
                  q += 1 + 3 * q->frameLocals;
                  makeCurrent(&locals[q[-3].slot]);
                  if (q->kind == QuickMethodCall)
                     goto methodCall;
                  goto call;
               }
            }
            STR.pushFrame();
            q++;
            if (STR.mOverflow)
               break;
         pushLocals:
            // The locals pushed as the call's arguments, and a method call behind them, run on
            // from here, each step as its own entry would run it.
            while (argumentLocal(*q) && locals[q->slot].present)
            {
               if (q->kind == QuickSelectVariable)
                  selectLocal(fields);
               q = quickLocalText(q, QuickRunArgLoad, &locals[q->slot]);
               if (STR.mOverflow)
                  goto checkStacks;
            }
            if (q->kind == QuickMethodCall)
               goto methodCall;
            if (q->kind == QuickPushFrameArgs)
               goto pushFrameArgs;
            QUICK_NEXT;
         case QuickPushArgument: q_QuickPushArgument:
            STR.pushArgument();
            q++;
            break;
         case QuickCall: q_QuickCall:
         call:
         {
            const U32 callIp = q->ip;
            StringTableEntry fnName = q->name;
            // A script function whose quick form the call keeps: the entry its lookup gave.
            Namespace::Entry* nsEntry = q->callee && q->calleeSequence == Namespace::mCacheSequence && !q->parentCall
                                           ? q->calleeEntry
                                           : nullptr;
            frame->code = block;
            frame->ip = callIp;
            q++;
            if (nsEntry)
               ;
            else if (q[-1].parentCall)
            {
               Namespace* const ns = thisNamespace ? thisNamespace->mParent : nullptr;
               nsEntry = ns ? lookupAt(block->code + callIp, ns, fnName) : nullptr;
               if (!nsEntry)
               {
                  reportUnknownCommand(block, callIp, fnName, nullptr, ns);
                  STR.popFrame();
                  STR.setEmpty();
                  break;
               }
            }
            else if (const U64 kindWord = block->code[callIp + 3];
                     kindWord > ParentCall && (kindWord >> 48) == (Namespace::mCacheSequence & 0xFFFF))
               nsEntry = (Namespace::Entry*)(uintptr_t)(kindWord & kEntryMask);
            else
            {
               CodeWord* const code = block->code;
               const U64 seq = (U64)(Namespace::mCacheSequence & 0xFFFF);
               StringTableEntry fnNamespace = q[-1].callNamespace;
               nsEntry = Namespace::find(fnNamespace)->lookup(fnName);
               if (!nsEntry)
               {
                  Con::printWarningOfType(ConsoleLogEntry::Script, "%s: Unable to find function %s%s%s",
                                          block->getFileLine(callIp), fnNamespace ? fnNamespace : "",
                                          fnNamespace ? "::" : "", fnName);
                  code[callIp + 3] = FunctionCall;
                  STR.popFrame();
                  STR.setEmpty();
                  break;
               }
               code[callIp + 3] = (U64)(uintptr_t)nsEntry | (seq << 48);
            }
            q = quickCallTo(block, nsEntry, fnName, callIp, q, functionName);
            if (gUnwinding)
               goto leave;
            if (STR.mOverflow)
               break;
            if (q->kind == QuickPushFrame)
               goto pushFrame;   // (the next call's frame)
            QUICK_NEXT;
         }
         case QuickMethodCall: q_QuickMethodCall:
         methodCall:
         {
            SimObject* const saveThis = gScriptState.thisObject;
            const U32 callIp = q->ip;
            frame->code = block;
            frame->ip = callIp;
            q = quickMethodCall(block, q, saveThis, functionName);
            gScriptState.thisObject = saveThis;
            if (gUnwinding)
               goto leave;
            // A result dropped or stored in a local goes on without a dispatch.
            if (STR.mOverflow)
               break;
            if (q->kind == QuickNothing)
            {
               q++;
               QUICK_NEXT;
            }
            if (q->kind == QuickRunStoreString)
               goto storeString;
            if (q->kind == QuickMethodCall)
               goto methodCall;   // (a call on the result)
            break;
         }
         case QuickLoadLocal: q_QuickLoadLocal:
         {
            selectLocal(fields);   // (what its SetVariable does to a field state)
            VariableEntry* ve = &locals[q->slot];
            if (!ve->present)
               QUICK_AS(q->base);
            makeCurrent(ve);
            if (q->runOp == LoadVariableFloat ? !pushFloat(ve->getFloatValue()) : !pushInt(ve->getIntValue()))
            {
               reportOverflow(block, q[2].ip);
               q += 2;
               break;
            }
            q += 2;
            QUICK_NEXT;
         }
         case QuickElementName: q_QuickElementName:
            // (Room for the name's pieces without growing, as building it now would find, so
            // building it later cannot fail: else built now.)
            if (STR.mStartStackSize + 2 >= StringStack::MaxStackDepth ||
                (U64)STR.mStart + q->runSlot + StringStack::FormatBufferSize + 2 > STR.mBufferSize)
               QUICK_AS(q->base);
            nameSkipped = true;
            q += 2;
            QUICK_NEXT;
         case QuickElementIndex: q_QuickElementIndex:
         {
            if (!nameSkipped)
               QUICK_AS(q->base);
            nameSkipped = false;
            const bool isFloat = q->code == FloatToString;
            const F64 floatValue = isFloat ? popFloat() : 0.0;
            const S64 intValue = isFloat ? 0 : popInt();
            S32 index = (S32)intValue;
            const U32 setIp = q[2].ip;   // the SetVariableFromString
            if (!isFloat || consoleWholeNumber(floatValue, index))
               if (ArrayNames::Element* element = ArrayNames::elementAt(block, setIp, q->text, 1, index, 0))
               {
                  const VariableDictionary* dict = q->text[0] == '$'          ? &gScriptState.globalVars
                                                   : gScriptState.stack.empty() ? nullptr
                                                                                : gScriptState.stack.back();
                  VariableEntry* ve = element->remembered(dict);
                  makeCurrent(ve ? ve : elementEntry(element, block->code[setIp] == SetVariableFromStringCreate));
                  q += 3;
                  break;   // (a warning may have been printed)
               }
            // The name built now, as its entries would have built it (the string stack is as it
            // was then); the SetVariableFromString takes it.
            STR.setStringValue(q->text, q->runSlot);
            STR.advance();   // (there was room: see QuickElementName)
            if (isFloat)
               STR.formatFloat(floatValue);
            else
               STR.formatInt((S32)intValue);
            ArrayNames::rewindToElement(block, setIp);
            q += 2;
            break;
         }
         case QuickStoreLocal: q_QuickStoreLocal:
         {
            selectLocal(fields);
            VariableEntry* ve = &locals[q->slot];
            ve->present = true;
            makeCurrent(ve);
            if (q->runOp == SaveVariableInt)
               ve->setIntValue((S32)popInt());
            else
               ve->setFloatValue((F32)popFloat());
            q += 3;
            QUICK_NEXT;
         }
         case QuickCopy: q_QuickCopy:
            if (const QuickOp* after = quickCopy(block, ops, q, locals, fields))
            {
               q = after;
               break;   // (a warning may have been printed)
            }
            QUICK_AS(q->base);
         case QuickSetGlobal: q_QuickSetGlobal:
            makeCurrent(siteVariable(block->variableSites[q->slot], q->name, q->code == SetVariableCreate));
            q++;
            break;   // (a warning may have been printed)
         case QuickSetElement: q_QuickSetElement:
            makeCurrent(elementVariable(q->code == SetVariableFromStringCreate));
            q++;
            break;
         case QuickElement: q_QuickElement:
            if (VariableEntry* ve; quickElement(block, q->ip, q->element, locals, ve))
            {
               makeCurrent(ve);
               q = ops + q->element.next;
               break;   // (a warning may have been printed)
            }
            QUICK_AS(q->base);
         case QuickRunCompareLocals: q_QuickRunCompareLocals:
         {
            selectLocal(fields);
            VariableEntry* const right = &locals[q->slot];   // (pushed first)
            VariableEntry* const left = &locals[q->runSlot];
            if (!right->present || !left->present || floatTop + 2 > FloatStackSize || intTop >= IntStackSize)
               QUICK_AS(q->base);
            makeCurrent(left);
            const F64 rightValue = right->getFloatValue();
            q = compareNumbers(q->runOp, left->getFloatValue(), rightValue) == (q->jumpOnTrue != 0) ? ops + q[5].slot
                                                                                                 : q + 6;
            QUICK_NEXT;
         }
         case QuickSettleFrame: q_QuickSettleFrame:
            // (The frame gives the current string back when the call ends, and the function
            // returns its text: a number's text is written before the frame would drop it.)
            STR.settle();
            QUICK_AS(q->ownKind);
         case QuickNumberRun: q_QuickNumberRun:
            // (Its steps below, on the shared stacks, their tops kept in registers: the entries
            // would have used the same room.)
            if ((U32)(floatTop - q->lowFloat) > q->roomFloat || (U32)(intTop - q->lowInt) > q->roomInt)
               QUICK_AS(q->runFallback);
            numberFloat = floatTop;
            numberInt = intTop;
            numberCurrent = gScriptState.currentVariable;
            step = q->numberSteps;
            numberJump = false;
            goto* numberLabels[step->op];
         case QuickRunUpdate: q_QuickRunUpdate:
            selectLocal(fields);
            if (!quickUpdate(q, locals))
               QUICK_AS(q->base);
            q += 6;
            QUICK_NEXT;
         case QuickRunArgLoad: q_QuickRunArgLoad:
         case QuickRunStoreString: q_QuickRunStoreString:
            if (kind == QuickRunStoreString)
            {
            storeString:
               selectLocal(fields);
               q = quickLocalText(q, QuickRunStoreString, &locals[q->slot]);
               break;
            }
            if (!locals[q->slot].present)
               QUICK_AS(q->base);
            goto pushLocals;
         default:   // QuickReturn
         q_QuickReturn:
            goto leave;
      }
   checkStacks:
      if (__builtin_expect(STR.mOverflow | gUnwinding, 0))
      {
         if (STR.mOverflow)
            reportOverflow(block, q->ip);
         if (gUnwinding)
            goto leave;
      }
      QUICK_NEXT;
   }

   // A number run's steps (see QuickNumberRun and markNumberRuns). A local it selects that is
   // unset, or a global its site does not remember, sends the run to its entries (nothing done
   // that they would not do).
#define NUMBER_NEXT goto* numberLabels[(++step)->op]
#define NUMBER_LOCAL                  \
   numberLocal = &locals[step->slot]; \
   if (!numberLocal->present)         \
      QUICK_AS(q->runFallback);       \
   numberCurrent = numberLocal
n_ConstFloat:
   floatStack[++numberFloat] = step->number;
   NUMBER_NEXT;
n_ConstInt:
   intStack[++numberInt] = (S64)step->number;
   NUMBER_NEXT;
n_LocalFloat:
   NUMBER_LOCAL;
   floatStack[++numberFloat] = numberLocal->getFloatValue();
   NUMBER_NEXT;
n_LocalInt:
   NUMBER_LOCAL;
   intStack[++numberInt] = numberLocal->getIntValue();
   NUMBER_NEXT;
n_SelectCreate:
   numberCurrent = &locals[step->slot];
   numberCurrent->present = true;
   NUMBER_NEXT;
n_LoadFloat:
   floatStack[++numberFloat] = numberCurrent ? numberCurrent->getFloatValue() : 0.0;
   NUMBER_NEXT;
n_LoadInt:
   intStack[++numberInt] = numberCurrent ? numberCurrent->getIntValue() : 0;
   NUMBER_NEXT;
   // (The left operand is the top, pushed last; or a local, read by the step.)
#define NUMBER_ARITHMETIC(label, op)                                                       \
   label:                                                                                  \
   numberFloat--;                                                                          \
   floatStack[numberFloat] = floatStack[numberFloat + 1] op floatStack[numberFloat];       \
   NUMBER_NEXT;                                                                            \
   label##Local:                                                                           \
   NUMBER_LOCAL;                                                                           \
   floatStack[numberFloat] = (F64)numberLocal->getFloatValue() op floatStack[numberFloat]; \
   NUMBER_NEXT
   NUMBER_ARITHMETIC(n_Add, +);
   NUMBER_ARITHMETIC(n_Subtract, -);
   NUMBER_ARITHMETIC(n_Multiply, *);
   NUMBER_ARITHMETIC(n_Divide, /);
#undef NUMBER_ARITHMETIC
   // (A comparison's left operand is the top too; it pushes its truth as an integer.)
#define NUMBER_COMPARE(label, op)                                                             \
   label:                                                                                     \
   numberFloat -= 2;                                                                          \
   intStack[++numberInt] = floatStack[numberFloat + 2] op floatStack[numberFloat + 1] ? 1 : 0; \
   NUMBER_NEXT
   NUMBER_COMPARE(n_Equal, ==);
   NUMBER_COMPARE(n_Greater, >);
   NUMBER_COMPARE(n_GreaterEqual, >=);
   NUMBER_COMPARE(n_Less, <);
   NUMBER_COMPARE(n_LessEqual, <=);
   NUMBER_COMPARE(n_NotEqual, !=);
#undef NUMBER_COMPARE
#define NUMBER_INTEGER(label, instruction)                                                                  \
   label:                                                                                                  \
   numberInt--;                                                                                            \
   intStack[numberInt] = integerOperation(instruction, intStack[numberInt + 1], intStack[numberInt]); \
   NUMBER_NEXT
   NUMBER_INTEGER(n_Xor, Xor);
   NUMBER_INTEGER(n_Mod, Mod);
   NUMBER_INTEGER(n_BitAnd, BitAnd);
   NUMBER_INTEGER(n_BitOr, BitOr);
   NUMBER_INTEGER(n_ShiftRight, ShiftRight);
   NUMBER_INTEGER(n_ShiftLeft, ShiftLeft);
   NUMBER_INTEGER(n_LogicalAnd, LogicalAnd);
   NUMBER_INTEGER(n_LogicalOr, LogicalOr);
#undef NUMBER_INTEGER
n_Not:
   intStack[numberInt] = intStack[numberInt] == 0 ? 1 : 0;
   NUMBER_NEXT;
n_NotFloat:
   intStack[numberInt + 1] = floatStack[numberFloat--] == 0.0 ? 1 : 0;
   numberInt++;
   NUMBER_NEXT;
n_Complement:
   intStack[numberInt] = ~intStack[numberInt];
   NUMBER_NEXT;
n_Negate:
   floatStack[numberFloat] = -floatStack[numberFloat];
   NUMBER_NEXT;
n_FloatToInt:
   intStack[numberInt + 1] = floatToInt(floatStack[numberFloat--]);
   numberInt++;
   NUMBER_NEXT;
n_IntToFloat:
   floatStack[numberFloat + 1] = (F64)intStack[numberInt--];
   numberFloat++;
   NUMBER_NEXT;
n_SelectGlobal:
   numberCurrent = rememberedAtSite(*step->site, &gScriptState.globalVars);
   if (!numberCurrent)
      QUICK_AS(q->runFallback);
   NUMBER_NEXT;
#undef NUMBER_LOCAL
#undef NUMBER_NEXT
   // The last step; the value it takes was the run's own.
n_EndStoreInt:
   numberCurrent = &locals[step->slot];
   numberCurrent->present = true;
n_EndSaveInt:
   if (numberCurrent)
      numberCurrent->setIntValue((S32)intStack[numberInt]);
   numberInt--;
   goto n_End;
n_EndStoreFloat:
   numberCurrent = &locals[step->slot];
   numberCurrent->present = true;
n_EndSaveFloat:
   if (numberCurrent)
      numberCurrent->setFloatValue((F32)floatStack[numberFloat]);
   numberFloat--;
   goto n_End;
n_EndJumpIntFalse:
   numberJump = intStack[numberInt--] == 0;
   goto n_End;
n_EndJumpIntTrue:
   numberJump = intStack[numberInt--] != 0;
   goto n_End;
n_EndJumpFloatFalse:
   numberJump = floatStack[numberFloat--] == 0.0;
   goto n_End;
n_EndJumpFloatTrue:
   numberJump = floatStack[numberFloat--] != 0.0;
   goto n_End;
n_EndPush:
n_End:
   floatTop = numberFloat;
   intTop = numberInt;
   gScriptState.currentVariable = numberCurrent;
   if (q->numberSelects)
   {
      forgetDocs();
      selectLocal(fields);
   }
   q = numberJump ? ops + step->slot : ops + q->numberNext;
   QUICK_NEXT;

#undef QUICK_AS
#undef QUICK_RETURN_NUMBER
#undef QUICK_NEXT
#undef QUICK_COUNT_STEP
leave:
   // What exec does at its end.
   if (creating)
      creating->finish();
   bool resultIsNumber = false;
   S32 resultNumber = 0;
   // (A nested run's caller pops the frame below at once: nothing reads the string stack in
   // between, and a trace line is printed from the result's text.)
   const char* result = runResult(numberOnly, returnedNumber, true, Nested ? nullptr : &strMark, intMark, floatMark,
                                  resultIsNumber, resultNumber);
   // (A debugger connected during the run.)
   if (gScriptState.slowRuns && TelDebugger && TelDebugger->isConnected()) [[unlikely]]
      TelDebugger->popStackFrame();
   gScriptState.popFrame();
   if (gScriptState.traceOn && !gUnwinding)
      printLeaving(packageName, thisNamespace, quick->name, result);
   return endRun(block, saveCodeBlock, result, resultIsNumber, resultNumber);
}
