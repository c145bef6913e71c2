// Results of native functions given straight to another call as arguments: whole numbers,
// fractions, -0 and numbers past a million, to a script function, to a native, as the index
// that picks a method's receiver. (Expected output made with ORVANE_UPDATE_EXPECTED=1
// tests/scripts/run.py.)
function onExit() {}
function show(%a, %b) { return "[" @ %a @ "|" @ %b @ "]" @ strlen(%a) @ strlen(%b) @ (%a $= "3"); }
%one = 1;
echo(show(strlen("abc"), mFloor(-2.5)) SPC show(mAbs(-3), mSqrt(2)) SPC show(mPow(10, 7), mFloor(1234567.9)) SPC
     show(mSin(-0), mCeil(-0.5)) SPC show(mPow(10, 6) - 1, getWordCount("")));
echo(strlen(mPow(2, 20)) SPC strlen(mFloor(%one * -999999.5)) SPC strlen(mSqrt(%one * 0)) SPC
     getWord("a b c d", mFloor(2.9)) SPC getSubStr("abcdef", strlen("ab"), mAbs(-2)));
%set = new SimSet();
%set.add(new ScriptObject(First));
%set.add(new ScriptObject(Second));
echo(%set.getObject(mFloor(0.5)).getName() SPC %set.getObject(getWordCount("x")).getName() SPC
     %set.getObject(mAbs(-0)).getName() SPC %set.getObject(mCos(0)).getName());
%set.getObject(1).delete();
%set.getObject(0).delete();
%set.delete();
quit();
