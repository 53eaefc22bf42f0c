#include "tests/support/CallSites.h"

#include "tests/guard/RealtimeGuard.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

#pragma weak vornic_rt_guard_sites
#pragma weak vornic_rt_guard_clear_sites
#pragma weak vornic_rt_guard_unrecorded

namespace vornic::test
{
namespace
{
struct Symbol
{
    std::uint64_t start, size;
    std::string name;
};

/** The function symbols of one module file (.symtab where present, else .dynsym), by address. Our
    plug-in is built with hidden visibility, which dladdr alone cannot see past. */
class SymbolTable
{
public:
    explicit SymbolTable (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);
        std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof (Elf64_Ehdr))
            return;

        Elf64_Ehdr header;
        std::copy_n (bytes.data(), sizeof (header), reinterpret_cast<char*> (&header));
        absolute = header.e_type == ET_EXEC;
        const auto sectionsEnd = header.e_shoff + (std::uint64_t) header.e_shnum * sizeof (Elf64_Shdr);
        if (header.e_ident[EI_CLASS] != ELFCLASS64 || sectionsEnd > bytes.size())
            return;

        std::vector<Elf64_Shdr> sections (header.e_shnum);
        std::copy_n (bytes.data() + header.e_shoff, sections.size() * sizeof (Elf64_Shdr),
                     reinterpret_cast<char*> (sections.data()));

        for (Elf64_Word wanted : { Elf64_Word (SHT_SYMTAB), Elf64_Word (SHT_DYNSYM) })
        {
            for (const auto& section : sections)
                if (section.sh_type == wanted && section.sh_link < sections.size())
                    read (bytes, section, sections[section.sh_link]);

            if (! symbols.empty())
                break;
        }

        std::sort (symbols.begin(), symbols.end(), [] (auto& a, auto& b) { return a.start < b.start; });
    }

    const Symbol* find (std::uint64_t address) const
    {
        auto it = std::upper_bound (symbols.begin(), symbols.end(), address,
                                    [] (std::uint64_t a, const Symbol& s) { return a < s.start; });
        if (it == symbols.begin())
            return nullptr;

        --it;
        return address < it->start + std::max<std::uint64_t> (it->size, 1) ? &*it : nullptr;
    }

    bool absolute = false;

private:
    void read (const std::vector<char>& bytes, const Elf64_Shdr& table, const Elf64_Shdr& strings)
    {
        if (table.sh_offset + table.sh_size > bytes.size() || strings.sh_offset + strings.sh_size > bytes.size())
            return;

        for (std::uint64_t at = 0; at + sizeof (Elf64_Sym) <= table.sh_size; at += sizeof (Elf64_Sym))
        {
            Elf64_Sym sym;
            std::copy_n (bytes.data() + table.sh_offset + at, sizeof (sym), reinterpret_cast<char*> (&sym));
            if (ELF64_ST_TYPE (sym.st_info) != STT_FUNC || sym.st_value == 0 || sym.st_name >= strings.sh_size)
                continue;

            const auto* name = bytes.data() + strings.sh_offset + sym.st_name;
            symbols.push_back ({ sym.st_value, sym.st_size, demangle (name) });
        }
    }

    static std::string demangle (const char* name)
    {
        int status = 0;
        std::unique_ptr<char, void (*) (void*)> readable (abi::__cxa_demangle (name, nullptr, nullptr, &status),
                                                          std::free);
        return status == 0 && readable != nullptr ? std::string (readable.get()) : std::string (name);
    }

    std::vector<Symbol> symbols;
};

const SymbolTable& symbolsOf (const std::string& path)
{
    static std::map<std::string, std::unique_ptr<SymbolTable>> tables;
    auto& table = tables[path];
    if (table == nullptr)
        table = std::make_unique<SymbolTable> (path);
    return *table;
}

std::string fileName (const char* path)
{
    const std::string p (path != nullptr ? path : "");
    const auto slash = p.find_last_of ('/');
    return slash == std::string::npos ? p : p.substr (slash + 1);
}

// A return address points just past the call; step back into the calling instruction.
std::pair<std::string, std::string> resolve (const void* returnAddress)
{
    const auto* inside = static_cast<const char*> (returnAddress) - 1;
    Dl_info info {};
    if (dladdr (inside, &info) == 0 || info.dli_fname == nullptr)
        return { "?", "?" };

    const auto& table = symbolsOf (info.dli_fname);
    const auto address =
        table.absolute ? (std::uint64_t) inside : (std::uint64_t) (inside - static_cast<const char*> (info.dli_fbase));
    if (const auto* symbol = table.find (address))
        return { symbol->name, fileName (info.dli_fname) };

    return { info.dli_sname != nullptr ? info.dli_sname : "?", fileName (info.dli_fname) };
}
} // namespace

std::string functionContaining (const void* address)
{
    // Not a return address: no step back.
    return resolve (static_cast<const char*> (address) + 1).first;
}

std::vector<CallSite> recordedCallSites()
{
    std::vector<CallSite> result;
    if (vornic_rt_guard_sites == nullptr)
        return result;

    std::vector<vornic_rt_site> raw (4096);
    raw.resize (vornic_rt_guard_sites (raw.data(), raw.size()));

    for (const auto& site : raw)
    {
        CallSite resolved;
        resolved.entryPoint = site.entryPoint;
        resolved.isHeapCall = site.kind == VORNIC_RT_HEAP;
        resolved.count = site.count;

        for (auto* frame : site.frames)
        {
            if (frame == nullptr)
                break;

            auto [function, module] = resolve (frame);
            resolved.functions.push_back (function);
            resolved.modules.push_back (module);
        }
        result.push_back (std::move (resolved));
    }
    return result;
}

unsigned long unrecordedCalls()
{
    return vornic_rt_guard_unrecorded != nullptr ? vornic_rt_guard_unrecorded() : 0;
}

void clearCallSites()
{
    if (vornic_rt_guard_clear_sites != nullptr)
        vornic_rt_guard_clear_sites();
}

std::string describe (const CallSite& site)
{
    auto text = site.entryPoint + " x" + std::to_string (site.count);
    for (size_t i = 0; i < site.functions.size(); ++i)
        text += "\n    <- " + site.functions[i] + " [" + site.modules[i] + "]";
    return text;
}

} // namespace vornic::test
