// Fractions computed as call arguments reach every kind of callee as their texts read: math
// functions that take numbers, natives that read texts or whole numbers, script functions,
// a method's receiver, calls nested in arguments, and numbers beyond six digits or the range
// kept without text.
function show(%v) { return "[" @ %v @ "]" SPC strlen(%v) SPC %v * 2 SPC (%v | 0); }
function both(%a, %b) { return %a SPC %b; }
function Thing::twice(%this, %v) { return %this.getId() > 0 SPC %v * 2; }
function run(%x)
{
   %set = new SimSet();
   %set.add(new ScriptObject() { class = Thing; });
   %line = mSqrt(%x * 2) SPC mFloor(%x / 3) SPC mCeil(%x / 3) SPC mAbs(-%x / 7) SPC mPow(%x / 2, 1.5);
   %line = %line SPC mAtan(%x / 5, %x / 9) SPC mClamp(%x / 4, 0.5, %x / 5) SPC mRound(%x / 2);
   %line = %line SPC strlen(%x / 3) SPC getWord(%x / 3 SPC "b", 0) SPC show(%x / 3) SPC both(%x / 3, %x * 2);
   %line = %line SPC %set.getObject(0).twice(%x / 8) SPC mSqrt(mAbs(%x / -3) + 1) SPC mSin(%x * 1e-20);
   %line = %line SPC mSqrt(%x * 1e30) SPC mAbs(%x * 1e-30) SPC mFloor(%x * 100000.25) SPC mFloor(-%x / 1e7);
   %line = %line SPC (%x / 3).getId();
   %set.getObject(0).delete();
   %set.delete();
   return %line;
}
function onExit() {}
echo(run(1));
echo(run(7.5));
echo(run(-2));
echo(run(123456.789));
quit();
