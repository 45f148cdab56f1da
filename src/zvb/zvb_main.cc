// Placeholder until the maintenance-functions program lands.
int main() { return 0; }
