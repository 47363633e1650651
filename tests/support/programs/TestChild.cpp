// A child program for tests that start processes; its behaviour is chosen by its arguments.
int main() { return 0; }
