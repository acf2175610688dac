#pragma once
// The content-network tree OUT as it is served, and the swap that puts a new build live.
//
// OUT/game, OUT/launcher, OUT/predownload and OUT/gate are links to the same names in
// OUT/.versions/current, itself a link to one version folder OUT/.versions/N. A build is
// written into OUT/.versions/N.partial, flushed to the disk, renamed to N, and put live
// by renaming a new "current" link over the old one: a single atomic step, so a server
// configured on OUT serves the old tree or the new one whole, whatever moment the
// publisher stops at. The previous version stays beside it (it can be put back by
// hand); older ones are removed. Lives on one thread.
#include <string>
#include <vector>

#include "platform/InstanceLock.h"

namespace orv {

class PublishedTree {
  public:
    explicit PublishedTree(const std::string& out);
    // Removes the staging folder of a build that was not committed.
    ~PublishedTree();
    PublishedTree(const PublishedTree&) = delete;
    PublishedTree& operator=(const PublishedTree&) = delete;

    // Takes OUT's lock (one build at a time), removes what an interrupted build left,
    // turns product folders of the earlier layout (real folders in OUT) into links
    // without changing what is served, and creates the empty staging folder. False with
    // *error set when any of it fails; the served tree is then as it was.
    bool Begin(std::string* error);

    // The folder the new tree is written to (valid after Begin).
    const std::string& Stage() const { return stage_; }

    // The served folder of `product` ("game", ...), for reusing its unchanged files.
    std::string Served(const std::string& product) const { return out_ + "/" + product; }

    // Flushes the staging folder to the disk and puts it live; then removes the versions
    // older than the one it replaced. False with *error set when the swap did not
    // happen (the old tree is still served).
    bool Commit(std::string* error);

  private:
    bool RemoveLeftovers(std::string* error);
    bool AdoptRealFolders(std::string* error);
    bool LinkProducts(const std::vector<std::string>& products, std::string* error);
    bool PointCurrentAt(const std::string& version, std::string* error);
    void RemoveOlderVersions(const std::string& keep, const std::string& previous);
    int NextNumber() const;

    const std::string out_;
    const std::string versions_;  // OUT/.versions
    std::string stage_;           // OUT/.versions/N.partial
    std::string number_;          // N
    bool committed_ = false;
    platform::InstanceLock lock_;
};

}  // namespace orv
