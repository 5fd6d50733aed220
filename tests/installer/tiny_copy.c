/* Stands for an installer copy that is small but a real library with a version. */
int tiny_copy_marker(void) { return 1; }
