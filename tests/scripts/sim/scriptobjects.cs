// ScriptObject and ScriptGroup tell their script when they are added and removed.
function onExit() {}

function Enemy::onAdd(%this, %id) { echo("Enemy::onAdd " @ %this.getName() @ " " @ (%this == %id)); }
function Enemy::onRemove(%this) { echo("Enemy::onRemove " @ %this.getName()); }
function Actor::onAdd(%this) { echo("Actor::onAdd " @ %this.getName()); }

new ScriptObject(Grunt) { class = "Enemy"; };
new ScriptObject(Walker) { superclass = "Actor"; };
new ScriptObject(Silent);
Grunt.delete();
Silent.delete();
// With Grunt gone, Enemy is free to hang below Actor.
new ScriptObject(Hero) { class = "Enemy"; superclass = "Actor"; };

// The object's own name comes first in its chain.
function Hero::onRemove(%this) { echo("Hero::onRemove, then " @ Parent::onRemove(%this)); }
Hero.delete();

// A ScriptGroup hears about itself, then its children are removed highest id first.
function Squad::onAdd(%this) { echo("Squad::onAdd " @ %this.getCount()); }
function Squad::onRemove(%this) { echo("Squad::onRemove " @ %this.getCount()); }
function Member::onRemove(%this) { echo("Member::onRemove " @ %this.getName()); }
new ScriptGroup(Alpha) {
   class = "Squad";
   new ScriptObject(First) { class = "Member"; };
   new ScriptObject(Second) { class = "Member"; };
   new ScriptObject(Third) { class = "Member"; };
};
Alpha.delete();
echo(isObject(First) SPC isObject(Alpha));

// A member that deletes its siblings while the group is removed.
function Greedy::onRemove(%this)
{
   echo("Greedy::onRemove " @ %this.getName());
   if (isObject(Left))
      Left.delete();
}
new ScriptGroup(Beta) {
   new ScriptObject(Left) { class = "Member"; };
   new ScriptObject(Right) { class = "Greedy"; };
};
Beta.delete();
echo(isObject(Left) SPC isObject(Right) SPC isObject(Beta));
Walker.delete();
quit();
