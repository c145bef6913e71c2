// Orvane demo game: the entry script.
