eval("$evaluated = 1 + 1;");
%code = "function evalFn() { return 5; }";
eval(%code);
echo($evaluated, evalFn());
eval("this is not valid;");
