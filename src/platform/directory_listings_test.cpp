#include "platform/directory_listings.h"

#include "platform/directories_ahead.h"
#include "support/fake_listings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The node of the directory at the host path, listed.
uint32_t Listed(DirectoryListings& listings, FakeListings& host, const std::string& path) {
  const uint32_t node = listings.NodeAt(path);
  EXPECT_TRUE(listings.ListDirectory(node, path, host)) << path;
  return node;
}

TEST(DirectoryListings, AnEntryAsSpelledElseTheFirstEqualIgnoringCase) {
  FakeListings host;
  host.Add("d", {1, 1}, {"beta", "Beta", "BETA", "Alpha", "b", "LONGNAME2.FA", "LONGNAME1.FA", "\xE9t\xE9"});
  DirectoryListings listings;
  const uint32_t node = Listed(listings, host, "d");
  const auto found = [&](std::string_view wanted) {
    const uint32_t entry = listings.FindEntry(listings.Nodes[node], wanted);
    return entry == kNoEntry ? std::string("(none)") : std::string(listings.NameOf(listings.Entries[entry]));
  };
  EXPECT_EQ(found("beta"), "beta");                  // as spelled
  EXPECT_EQ(found("Beta"), "Beta");
  EXPECT_EQ(found("bEtA"), "BETA");                  // else the first in byte order
  EXPECT_EQ(found("ALPHA"), "Alpha");
  EXPECT_EQ(found("B"), "b");
  EXPECT_EQ(found("longname2.fa"), "LONGNAME2.FA");  // past the first eight bytes
  EXPECT_EQ(found("\xC9T\xC9"), "(none)");           // only a to z fold
  EXPECT_EQ(found("gamma"), "(none)");
}

TEST(DirectoryListings, ADirectoryIsListedOnceAndSharedByItsIdentity) {
  FakeListings host;
  host.Add("a", {1, 5}, {"X"});
  host.Add("link", {1, 5}, {"X"});  // the same directory by another path
  DirectoryListings listings;
  const uint32_t a = Listed(listings, host, "a");
  const uint32_t link = Listed(listings, host, "link");
  EXPECT_NE(listings.FindEntry(listings.Nodes[link], "x"), kNoEntry);
  EXPECT_TRUE(listings.ListDirectory(a, "a", host));  // listed already
  EXPECT_EQ(host.Listings, (std::map<std::string, int>{{"a", 1}}));
  listings.ForgetListing(a);  // a name made in it
  EXPECT_TRUE(listings.ListDirectory(a, "a", host));
  EXPECT_EQ(host.Listings["a"], 2);
  // A directory that cannot be listed keeps its error, and is not asked again.
  const uint32_t gone = listings.NodeAt("gone");
  EXPECT_FALSE(listings.ListDirectory(gone, "gone", host));
  EXPECT_EQ(listings.Nodes[gone].ListError, ENOENT);
  EXPECT_FALSE(listings.ListDirectory(gone, "gone", host));
  EXPECT_EQ(listings.NodeAt("gone"), gone);
}

TEST(DirectoryListings, TheDirectoriesAheadAreTheUnlistedOnesOnTheWay) {
  FakeListings host;
  host.Add(".", {1, 1}, {"files"});
  host.Add("files", {1, 2}, {"a1", "A2", "a3"});
  host.MapDrive('C', ".");
  host.MapDrive('D', "other");
  DirectoryListings listings;
  DriveTable drives(host);
  PathStart here;
  ASSERT_TRUE(SplitDosPath("X", drives, here));
  const uint32_t base = listings.BaseNode(here, true);
  ASSERT_TRUE(listings.ListDirectory(base, ".", host));
  const uint32_t files = listings.NodeOfEntry(listings.FindEntry(listings.Nodes[base], "FILES"));
  ASSERT_TRUE(listings.ListDirectory(files, "files", host));
  const std::vector<std::string> stored = {"FILES\\A1\\X.FA", "FILES\\A2\\Y.FA", "FILES\\GONE\\Z.FA",
                                           "FILES\\X.FA", "C:\\FILES\\A3\\W.FA", "D:\\FILES\\A1\\V.FA"};
  // A1 and A2 found in the listings, GONE not; FILES is listed already; C:
  // leads into the same base; D:'s directory was never gone into.
  EXPECT_EQ(DirectoriesAhead(listings, drives, stored),
            (std::vector<std::string>{"files/a1", "files/A2", "files/a3"}));
  EXPECT_TRUE(DirectoriesAhead(listings, drives, stored).empty()) << "each given once";
}

}  // namespace
