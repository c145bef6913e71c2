// Language tables from files written by an independent writer (lang.d/make_lang.py).
%t = new LangTable();
echo("add " @ %t.addLanguage("english.lng", "English") SPC %t.addLanguage("french.lng", "French") SPC %t.addLanguage("missing.lng", "None"));
echo("names " @ %t.getLangName(0) SPC %t.getLangName(1) SPC "[" @ %t.getLangName(2) @ "]" SPC "[" @ %t.getLangName(-1) @ "]");
echo("english " @ %t.getCurrentLanguage() SPC %t.getString(0) SPC %t.getString(2) SPC "[" @ %t.getString(3) @ "][" @ %t.getString(4) @ "][" @ %t.getString(-1) @ "]");
%t.setCurrentLanguage(1);
echo("french " @ %t.getCurrentLanguage() SPC %t.getString(0) SPC %t.getString(1) SPC %t.getString(2) SPC "[" @ %t.getString(5) @ "]");
%t.setCurrentLanguage(7);
%t.setDefaultLanguage(-2);
echo("unchanged " @ %t.getCurrentLanguage() SPC %t.getString(2));
// Making the current language the default keeps it loaded; the old default is unloaded.
%t.setDefaultLanguage(1);
echo("default french " @ %t.getString(0) SPC "[" @ %t.getString(2) @ "]");
%t.setCurrentLanguage(0);
echo("back " @ %t.getString(2) SPC %t.getString(1));

// A new default never unloads the current language.
%k = new LangTable();
%k.addLanguage("english.lng", "English");
%k.addLanguage("french.lng", "French");
%k.setDefaultLanguage(1);
echo("kept " @ %k.getCurrentLanguage() SPC %k.getString(0) SPC %k.getString(2));
%k.delete();

%c = new LangTable();
echo("cut " @ %c.addLanguage("cut.lng") SPC strlen(%c.getString(0)) SPC %c.getString(1) SPC "[" @ %c.getString(2) @ "]");

echo("core " @ getCoreLangTable());
setCoreLangTable(%t);
echo("core set " @ (getCoreLangTable() == %t));
setCoreLangTable(NoTable);
%t.delete();
echo("core after delete " @ getCoreLangTable());
quit();
