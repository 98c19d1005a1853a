/* The floor of a run: a program that does nothing, linked as the programs
   are. */
int main(void) { return 0; }
