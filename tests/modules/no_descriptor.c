/* A shared library that exports something, but no module descriptor. */
int notAModule(void) { return 1; }
