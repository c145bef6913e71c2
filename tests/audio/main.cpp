// The sound tests run OpenAL Soft on its null backend (no sound card) with 4 sources, set up
// by an alsoft.conf written here before anything loads the library.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/engineTestMain.h"

int main(int argc, char **argv)
{
   char tmpl[] = "/tmp/orvane-alsoft-XXXXXX";
   const std::string dir = mkdtemp(tmpl);
   const std::string conf = dir + "/alsoft.conf";
   {
      std::ofstream f(conf);
      f << "[general]\ndrivers = null\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
           "sources = 4\noutput-limiter = false\ndither = false\nhrtf = false\n";
   }
   setenv("ALSOFT_CONF", conf.c_str(), 1);
   EngineTestLibraries libs;
   libs.resources = true;
   const int rc = runEngineTests(argc, argv, libs);
   std::filesystem::remove_all(dir);
   return rc;
}
