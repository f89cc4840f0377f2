#pragma once

namespace velotrine {

// Starts the application and runs its event loop; returns the exit code.
int runVelotrineApplication(int argc, char** argv);

} // namespace velotrine
