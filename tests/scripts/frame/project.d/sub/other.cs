echo("other.cs beside it ran");
