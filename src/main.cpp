#include "App/VelotrineApplication.h"

int main(int argc, char** argv) { return velotrine::runVelotrineApplication(argc, argv); }
