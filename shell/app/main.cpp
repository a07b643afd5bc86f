// Placeholder entry until the shell's main loop lands.
int main() { return 0; }
