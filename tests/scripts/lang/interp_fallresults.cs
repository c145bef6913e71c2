// A function that ends without a return gives what its last statement left as the current
// text, whichever way the statement ran: the same on every call. (Expected output made with
// ORVANE_UPDATE_EXPECTED=1 tests/scripts/run.py.)
function onExit() {}
function F::fieldUpdate(%this) { %n = 5; %this.x = %this.x + 1; }
function F::fieldUpdateLocal(%this, %by) { %this.x = %this.x + %by; }
function F::fieldUpdateField(%this) { %this.x = %this.x * %this.y; }
function F::fieldStore(%this, %v) { %this.z = %v * 2; }
function F::fieldStoreText(%this) { %this.t = getWord("a b c", 1); }
function F::fieldCopy(%this) { %this.z = %this.x; }
function F::fieldRead(%this) { %r = %this.x; }
function F::fieldIncrement(%this) { %this.x++; }
function F::fieldCompound(%this, %by) { %this.x -= %by * 2; }
function F::fieldCompoundInt(%this) { %this.y %= 7; }
function copyLocal(%a) { %b = %a; }
function appendText(%a) { %s = "x"; %s = %s @ %a; }
function numberRun(%a) { %b = %a * 3 + 1; }
function increment(%a) { %a++; }
function globalStore(%a) { $fallGlobal = %a + 0.5; }
function globalIncrement() { $fallCount++; }
function elementStore(%i) { $fallArray[%i] = %i * 10; }
function textStore() { %t = "done"; }
function callLast(%a) { %b = %a; copyLocal(%a + 1); }
function callLastText(%a) { %b = %a; copyLocal("t" @ %a); }
function callNumberNative(%a) { %b = %a; strlen("abcdef"); }
function callTextNative(%a) { %b = %a; getWord("p q r", 2); }
function callVoidNative(%a) { %b = %a; deleteVariables("$noSuchFallVariable*"); }
function callMethodLast(%o) { %b = 5; %o.getId(); }
function G::val(%this, %v) { return %v * 2; }
function G::txt(%this, %v) { return "t" @ %v; }
function scriptMethodLast(%g) { %b = 7; %g.val(4); }
function scriptMethodTextLast(%g) { %b = 7; %g.txt(4); }
function nestedCallLast(%g) { %b = 7; %g.val(copyLocal(3)); }
%o = new ScriptObject() { class = F; x = 2; y = 3; };
%g = new ScriptObject() { class = G; };
%names = "fieldUpdate fieldUpdateLocal fieldUpdateField fieldStore fieldStoreText fieldCopy fieldRead fieldIncrement" SPC
         "fieldCompound fieldCompoundInt";
for (%round = 0; %round < 3; %round++)
{
   %line = "round" SPC %round @ ":";
   for (%n = 0; %n < getWordCount(%names); %n++)
   {
      %r = %o.call(getWord(%names, %n), 1.5);
      %line = %line SPC "[" @ %r @ "]";
   }
   %line = %line SPC "[" @ copyLocal(7) @ "] [" @ appendText("y") @ "] [" @ numberRun(2) @ "] [" @ increment(4) @ "]";
   %line = %line SPC "[" @ globalStore(1) @ "] [" @ globalIncrement() @ "] [" @ elementStore(3) @ "] [" @ textStore() @ "]";
   %line = %line SPC "[" @ callLast(5) @ "] [" @ callLastText(5) @ "] [" @ callNumberNative(5) @ "] [" @
           callTextNative(5) @ "] [" @ callVoidNative(5) @ "] [" @ (callMethodLast(%o) == %o.getId()) @ "]";
   %line = %line SPC "[" @ scriptMethodLast(%g) @ "] [" @ scriptMethodTextLast(%g) @ "] [" @ nestedCallLast(%g) @ "]";
   %x = %o.fieldUpdate();
   %y = numberRun(%round);
   echo(%line SPC "assigned:" SPC %x SPC %y SPC %x + %y);
}
quit();
