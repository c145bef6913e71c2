/* A library with thread-local data of its own, loaded at run time by the leak-check test
   (leakCheck_test.cpp): each thread's block of it is allocated on the thread's first use,
   as the C library does for LLVM's under Mesa's software renderer. */
static __thread void *sSlots[3];

/* The size of a thread's block. */
unsigned long tlsModuleBlockSize(void) { return sizeof(sSlots); }

/* Keeps the pointer in this thread's block; returns where the block is. */
void *tlsModuleKeep(void *p)
{
   sSlots[0] = p;
   return sSlots;
}
