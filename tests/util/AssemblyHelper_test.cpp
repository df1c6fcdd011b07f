#include "util/AssemblyHelper.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/Errors.h"
#include "host/core/Type.h"

namespace liftoff {
namespace {

struct TypeA {};
struct TypeB {};
struct TypeC {};
struct Unlisted {};

class AssemblyHelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        first().Register<TypeA>("Game.TypeA");
        first().Register<TypeB>("Game.TypeB");
        second().Register<TypeC>("Game.TypeC");
    }
    static host::CodeLibrary& first() {
        static host::CodeLibrary lib("Game");
        return lib;
    }
    static host::CodeLibrary& second() {
        static host::CodeLibrary lib("Extra");
        return lib;
    }
};

TEST_F(AssemblyHelperTest, MapsEveryTypeOfTheLibrariesByFullName) {
    const std::vector<const host::CodeLibrary*> libs{&first(), &second()};
    const auto map = AssemblyHelper::GetAssemblyTypes(libs);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("Game.TypeA"), &host::TypeOf<TypeA>());
    EXPECT_EQ(map.at("Game.TypeC"), &host::TypeOf<TypeC>());
}

TEST_F(AssemblyHelperTest, EmptyListGivesAnEmptyMapAndDuplicatesChangeNothing) {
    EXPECT_TRUE(AssemblyHelper::GetAssemblyTypes(std::vector<const host::CodeLibrary*>{}).empty());
    const std::vector<const host::CodeLibrary*> once{&first()};
    const std::vector<const host::CodeLibrary*> twice{&first(), &first()};
    EXPECT_EQ(AssemblyHelper::GetAssemblyTypes(once), AssemblyHelper::GetAssemblyTypes(twice));
}

TEST_F(AssemblyHelperTest, ATypeGivesItsOwnLibrary) {
    const auto map = AssemblyHelper::GetAssemblyTypes(host::TypeOf<TypeB>());
    EXPECT_EQ(map.size(), 2u);
    EXPECT_TRUE(map.contains("Game.TypeA"));
    EXPECT_THROW(AssemblyHelper::GetAssemblyTypes(host::TypeOf<Unlisted>()), host::ArgumentException);
}

TEST_F(AssemblyHelperTest, NullLibraryRaisesNullReference) {
    const std::vector<const host::CodeLibrary*> libs{&first(), nullptr};
    EXPECT_THROW(AssemblyHelper::GetAssemblyTypes(libs), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
