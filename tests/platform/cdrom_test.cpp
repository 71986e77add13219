// The CD-ROM drive layer where no drive exists: what is not a drive is
// refused with its reason, and every operation on no drive fails cleanly.
// (Opening, playing and the table of contents of a real drive need a drive
// and a disc, which test machines do not have.)
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.h"
#include "platform/cdrom.h"

namespace {

class CdromTest : public testsupport::FreshTest {};

TEST_F(CdromTest, WhatIsNotADriveIsRefusedWithItsReason) {
    testsupport::WriteFile("plain.iso", std::string(4096, 'x'));
    std::filesystem::create_directory("folder");
    struct Case {
        std::string path;
        const char* reason;
    } const cases[] = {
        {"missing-drive", "No such file"},
        {"plain.iso", "not a block device"},
        {"folder", "not a block device"},
        {"/dev/null", "not a block device"},   // a character device
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(plat::CdDriveOpenPath(c.path, &why), nullptr) << c.path;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
    }
    plat::SetCdDrivePathsForTests({"missing-drive", "plain.iso", "/dev/null"});
    EXPECT_EQ(plat::CdDriveOpen(), nullptr);
}

TEST_F(CdromTest, EveryOperationOnNoDriveFails) {
    plat::CdToc toc;
    plat::CdPlayState state;
    std::string why;
    EXPECT_FALSE(plat::CdDriveReadToc(nullptr, &toc, &why));
    EXPECT_EQ(why, "no drive");
    EXPECT_FALSE(plat::CdDrivePlay(nullptr, 0, 750));
    EXPECT_FALSE(plat::CdDrivePlay(nullptr, 750, 750, &why));
    EXPECT_EQ(why, "nothing to play");
    EXPECT_FALSE(plat::CdDrivePause(nullptr));
    EXPECT_FALSE(plat::CdDriveResume(nullptr));
    EXPECT_FALSE(plat::CdDriveStop(nullptr));
    EXPECT_FALSE(plat::CdDriveEject(nullptr));
    EXPECT_FALSE(plat::CdDriveStatus(nullptr, &state));
    plat::CdDriveClose(nullptr);
}

}  // namespace
