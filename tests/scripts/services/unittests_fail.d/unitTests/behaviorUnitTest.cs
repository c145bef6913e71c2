// A behaviour script whose parent test fails, so the runner reports failures.
function aTestTemplate::test(%this)
{
   return 1;
}

function aTestTemplate::parent_test(%this)
{
   return 0;
}
