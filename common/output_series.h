// The names of a save that goes on past one Cardfile, and the files that
// save has written. The desktop's save and the command line share them, so
// that both name the further files of a save alike (big.crd, big2.crd,
// big3.crd, ...; o1.crd, o1-2.crd, ... where the first name ends in a digit)
// and neither lets a later part replace a file written earlier in the same
// save, which would lose the cards in it.
#pragma once

#include <sys/types.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The name completed as the save dialogs complete it: ".crd" added to a name
// with no extension (the extension being its last dot and what follows).
std::string with_cardfile_type(const std::string& name);

// "folder/name", or name alone when folder is empty (the current directory).
std::string path_in(const std::string& folder, const std::string& name);

// Whether a file, folder or link of that path is there.
bool on_disk(const std::string& path);

class output_series {
public:
    // first_name: the first file's name without its folder.
    explicit output_series(std::string first_name);

    // The name of file n of the series: the first name for n = 1, then the
    // first name's base with n added before its extension; "-" comes
    // between them where the base ends in a digit, so that o1's second file
    // is o1-2 and not o12, the twelfth.
    std::string name_of(long n) const;

    // The name to propose for part `part` of the save (2 for the second file)
    // in folder ("" for the current directory): the first name of the series,
    // numbered from part on and past any name already proposed and written,
    // that is neither on disk nor written by this save. "" when none can be
    // found: the folder cannot be read, or no free name turns up soon.
    std::string propose(const std::string& folder, long part);

    // That this save has written folder/name.
    void record_written(const std::string& folder, const std::string& name);
    // That this save is writing the name last proposed, not yet in place:
    // the next proposal goes past it, as after record_written.
    void claim_proposal(const std::string& name);
    // Whether folder/name is a file this save has written: the same path, or
    // the same file reached another way (a link, another spelling of the
    // folder).
    bool written_earlier(const std::string& folder, const std::string& name) const;
    // The names written, in the order written, each once.
    const std::vector<std::string>& written_names() const { return names_; }

private:
    std::string base_;
    std::string extension_;
    long next_number_ = 2;      // the least number a proposal may have
    long proposed_number_ = 0;  // the number of the last proposal
    std::string proposed_name_;
    // Looked up for every name tried, so a save of many files stays linear.
    std::set<std::string> paths_;
    std::set<std::pair<dev_t, ino_t>> identities_;
    std::vector<std::string> names_;
};
