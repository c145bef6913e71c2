// Methods the behaviour self-test calls on its instance of aTestTemplate.
function aTestTemplate::test(%this)
{
   return %this.unitTestField $= "foo";
}

function aTestTemplate::parent_test(%this)
{
   return isObject(%this.template) && %this.template.friendlyName $= "Behavior Unit Test Behavior";
}
