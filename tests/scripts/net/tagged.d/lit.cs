$fromDso = 'fire';
$otherDso = 'water';
