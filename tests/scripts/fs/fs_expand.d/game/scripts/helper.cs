echo("helper ran");
