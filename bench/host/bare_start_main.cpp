// The baseline of the second-start benchmark: a start of the host program that exits at once. It
// is linked like quilmera, so that starting it loads the same libraries, and does nothing else.

int main() { return 0; }
