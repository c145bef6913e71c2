//! mask: (?:\(|')(\d+)(?:\)|')
// A method called on every object of a set (`%set.getObject(%i).tick()`) that updates the
// object's own fields and looks at a word of one of them, run in a function and at top level
// (where locals go by name): both give the same. Between rounds, fields are removed, added
// and given texts, an object leaves and a new one joins. Then receivers: the number of a
// deleted object as a native returned it, a name, a text, a method the class lacks; words of
// texts with tabs, line feeds and empty words; and a class whose last object is gone.
function onExit() {}

function TickMover::tick(%this)
{
   %this.x = %this.x + 1;
   %this.y = %this.y + 2;
   if (getWord(%this.pos, 1) $= "mid")
      %this.hits = %this.hits + 1;
   return %this.x;
}

function TickMover::show(%this)
{
   return %this.x @ "/" @ %this.y @ "/" @ %this.hits;
}

function makeTickers()
{
   if (isObject(Tickers))
      Tickers.delete();
   new SimSet(Tickers);
   for (%i = 0; %i < 6; %i++)
      Tickers.add(new ScriptObject() { class = TickMover; x = %i; y = 0; hits = 0; pos = "p" SPC (%i % 2 ? "mid" : "edge") SPC %i; });
}

$body =
   "makeTickers(); %r = \"\";" @
   "for (%t = 0; %t < 6; %t++) {" @
   "   if (%t == 1) { Tickers.getObject(1).x = \"\"; Tickers.getObject(2).hits = \"\"; Tickers.getObject(3).extra = 1; }" @
   "   if (%t == 2) { Tickers.getObject(4).pos = \"MID mid\"; Tickers.getObject(0).pos = \"a\\tmid\"; Tickers.getObject(5).pos = \"a\\nmid b\"; }" @
   "   if (%t == 3) { Tickers.getObject(3).delete(); Tickers.add(new ScriptObject() { class = TickMover; y = 1; pos = \" mid\"; }); }" @
   "   if (%t == 4) { Tickers.getObject(0).x = 0.5; Tickers.getObject(1).y = \"abc\"; Tickers.getObject(2).pos = \"\"; }" @
   "   for (%i = 0; %i < Tickers.getCount(); %i++) %r = %r SPC Tickers.getObject(%i).tick();" @
   "}" @
   "for (%i = 0; %i < Tickers.getCount(); %i++) %r = %r SPC Tickers.getObject(%i).show();" @
   "return %r;";
eval("function inFunction() {" @ $body @ "}");
$fromFunction = inFunction();
$atTop = eval($body);
echo($fromFunction);
echo($fromFunction $= $atTop ? "same at top level" : "top level differs: " @ $atTop);

// Receivers of a method call.
function receivers()
{
   %o = new ScriptObject(TickNamed) { class = TickMover; x = 1; y = 1; hits = 0; pos = "a mid"; };
   %id = %o.getId();
   %r = mFloor(%id).tick() SPC TickNamed.tick() SPC "TickNamed".tick() SPC %id.tick() SPC (%id @ "").tick();
   %r = %r SPC %o.noSuchMethod() @ "|";
   %o.delete();
   %r = %r SPC mFloor(%id).tick() @ "|" @ %id.tick() @ "|" @ TickNamed.tick() @ "|";
   return %r;
}
echo(receivers());

// Words compared with a constant where a native returns them.
$words = "a b c\ta\tmid\tc\na\nmid\nc\n mid\nmid \n\n\nmid\n \t \n";
function words()
{
   %r = "";
   for (%i = 0; %i < getRecordCount($words); %i++)
   {
      %text = getRecord($words, %i);
      %r = %r @ (getWord(%text, 1) $= "mid") @ (getWord(%text, 0) $= "") @ (getWord(%text, 7) $= "");
   }
   return %r @ (getWord("x MID", 1) $= "mid") @ (getWord("x mid", 1) $= "mid ") @ (getWord("x mid", "1") $= "MiD");
}
echo(words());

// A class linked under ScriptObject by its objects: while one of them lives its namespace
// reaches ScriptObject's functions; after the last is gone it no longer does.
function ScriptObject::tickBase(%this)
{
   return "base";
}

function linkedClass()
{
   %a = new ScriptObject() { class = TickLinked; };
   %b = new ScriptObject() { class = TickLinked; };
   %r = TickLinked::tickBase(%a);
   %a.delete();
   %r = %r SPC TickLinked::tickBase(%b) SPC %b.getClassName();
   %b.delete();
   %r = %r SPC TickLinked::tickBase(%b) @ "|";
   %c = new ScriptObject() { class = TickLinked; };
   %r = %r SPC TickLinked::tickBase(%c);
   %c.delete();
   return %r;
}
echo(linkedClass());
echo(linkedClass());
quit();
