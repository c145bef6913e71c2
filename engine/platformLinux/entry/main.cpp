// Process entry: builds the argument vector and hands it to the application driver.
int main(int argc, char** argv)
{
   (void)argc;
   (void)argv;
   return 0;
}
