// The sample data root that tools/mkdata writes next to the test programs.
#pragma once
#include <initializer_list>
#include <string>

namespace testsupport {

// The folder of the running program: build/<preset>/bin.
std::string ProgramFolder();
// ProgramFolder() + "/tarrow".
std::string SampleRoot();
// Copies the named files (paths relative to the data root) from the sample
// root into root; false when one is missing.
bool CopySampleFiles(const std::string& root, std::initializer_list<const char*> names);

}  // namespace testsupport
