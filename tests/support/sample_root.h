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

// SampleRoot() for the tests that name the root as a macro. Found from the
// program's own folder, not compiled in, so no object depends on the folder
// it was built in and the compiler cache serves a clone in any other folder.
#define KEZ_SAMPLE_ROOT (::testsupport::SampleRoot())
