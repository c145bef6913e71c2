// A documentation comment with no function after it, at the end of the file.
$loaded = 1;
/// Pending documentation that nothing takes.
