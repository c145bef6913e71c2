// line comment
/* block
   comment */
//// four slashes
/// doc one
/// doc two

/// doc after empty
echo("after comments"); /// trailing doc
