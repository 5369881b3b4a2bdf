// Linked with one game library and the layers below it (whole): it builds only when nothing in
// them calls a higher layer.
int main() { return 0; }
