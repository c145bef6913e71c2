datablock SimDataBlock(CorpusData)
{
   speed = 10;
   name = "fast";
};
datablock SimDataBlock(CorpusData2 : CorpusData)
{
   speed = 20;
};
echo(CorpusData.speed);
