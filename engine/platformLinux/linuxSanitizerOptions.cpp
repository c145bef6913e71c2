// Default options of the address sanitizer in sanitizer builds (ASAN_OPTIONS still wins).
//
// intercept_tls_get_addr=0: the sanitizer (GCC 12's runtime) records each thread-local block
// of a library loaded at run time by guessing at the memory around it. A block that starts
// 16 bytes past a page is taken for an old C library's layout, and the 16 bytes before it
// (the allocator's own chunk header here, where blocks come from malloc) are read as the
// block's start and size. The leak check at exit then scans that made-up range and its
// tracer dies ("Tracer caught signal 11"). Mesa's software renderer loads LLVM, whose
// thread-local block lands there in about one heap layout in 256, so window tests failed
// now and then at exit after passing. Without the record nothing is lost: those blocks are
// malloc blocks that the thread's block table points to (and the leak check takes what the
// dynamic loader allocates as reachable), so what only thread-local data points to is still
// found.
#ifdef ORVANE_SANITIZE

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
   return "intercept_tls_get_addr=0";
}

#endif
