#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

// A fresh directory on the real disk for one test, removed with everything
// in it when the object goes.
class ScratchDir {
public:
    ScratchDir()
    {
        // A name nobody has taken: create_directory makes it or reports that
        // it is there already, in one step.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::string name = ::testing::TempDir() + "dynaskop-" + std::to_string(random());
            std::error_code error;
            if (std::filesystem::create_directory(name, error))
                m_path = name;
        }
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    // Names of everything in the directory, hidden files included.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Byte for byte, without any text-mode translation. The path is UTF-8,
    // as the tool's own are (Windows would take a plain string in its
    // ANSI code page).
    static std::string Read(const std::string& path)
    {
        std::ifstream in(Utf8Path(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& content)
    {
        std::ofstream(Utf8Path(path), std::ios::binary) << content;
    }
    static std::filesystem::path Utf8Path(const std::string& path)
    {
        return std::filesystem::path(std::u8string(path.begin(), path.end()));
    }

private:
    std::string m_path;
};

// The process's working directory moved to a folder for the object's
// lifetime, and back afterwards; for a test whose program makes files
// (its Logs folder) where it runs. An empty path leaves it where it is.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path) : m_previous(std::filesystem::current_path())
    {
        if (!path.empty())
            std::filesystem::current_path(path);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};
