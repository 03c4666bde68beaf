#pragma once

class TServiceCatalogue;

// Fills Catalogue with the service definitions the program carries, in the order of their file
// names. Throws std::runtime_error naming the file whose definition cannot be read.
void LoadServiceCatalogue(TServiceCatalogue& Catalogue);
