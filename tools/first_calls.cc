// first_calls OUT PROGRAM [ARG]...
//
// Runs PROGRAM under ptrace with a breakpoint on the first byte of every
// function in its symbol table, and appends to OUT the names of the
// functions it enters, in the order it first enters them, one per line.
// The build gives that list to the linker, which puts those functions side
// by side at the start of the program's code: a draw then touches a few
// pages of code instead of a few on every 64 KiB of it, and each page the
// kernel has to map is time taken from every message.
//
// An x86-64 tool (the breakpoint is int3). Only a statically linked program
// that is not position-independent is traced (its symbols' addresses are
// the addresses it runs at), and only one that does not fork: a child would
// inherit the breakpoints without a tracer. The program's standard streams
// are /dev/null. Where the system refuses to trace, OUT is left as it was
// and the status is 0: the program is then linked in its plain order,
// which works as well, only starts a little more slowly.
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Function {
  std::string Name;
  unsigned char Saved = 0;  // the byte the breakpoint covers
  bool Entered = false;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "first_calls: %s\n", what.c_str());
  std::exit(2);
}

template <typename T>
const T* At(const std::string& image, std::uint64_t offset, std::uint64_t count = 1) {
  if (offset > image.size() || count > (image.size() - offset) / sizeof(T))
    Fail("the program's ELF headers point outside the file");
  return reinterpret_cast<const T*>(image.data() + offset);
}

// The functions of an executable section, by address; of several names for
// one address the first in the symbol table is kept.
std::map<std::uint64_t, Function> ReadFunctions(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() < sizeof(Elf64_Ehdr)) Fail(path + " is not a 64-bit ELF file");
  const auto* header = At<Elf64_Ehdr>(image, 0);
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
    Fail(path + " is not a 64-bit ELF file");
  std::map<std::uint64_t, Function> functions;
  if (header->e_type != ET_EXEC) return functions;
  const auto* sections = At<Elf64_Shdr>(image, header->e_shoff, header->e_shnum);
  for (unsigned i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_SYMTAB || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& names = sections[sections[i].sh_link];
    At<char>(image, names.sh_offset, names.sh_size);
    const auto* symbols =
        At<Elf64_Sym>(image, sections[i].sh_offset, sections[i].sh_size / sizeof(Elf64_Sym));
    for (std::uint64_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
      const Elf64_Sym& symbol = symbols[s];
      int type = ELF64_ST_TYPE(symbol.st_info);
      if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF ||
          symbol.st_shndx >= header->e_shnum ||
          (sections[symbol.st_shndx].sh_flags & SHF_EXECINSTR) == 0 ||
          symbol.st_name >= names.sh_size)
        continue;
      const char* name = At<char>(image, names.sh_offset + symbol.st_name);
      Function& function = functions[symbol.st_value];
      if (function.Name.empty())
        function.Name.assign(name, strnlen(name, names.sh_size - symbol.st_name));
    }
  }
  return functions;
}

bool Poke(pid_t pid, std::uint64_t address, unsigned char byte, unsigned char* old) {
  errno = 0;
  long word = ptrace(PTRACE_PEEKTEXT, pid, address, nullptr);
  if (errno != 0) return false;
  if (old != nullptr) *old = static_cast<unsigned char>(word & 0xff);
  word = (word & ~0xffL) | byte;
  return ptrace(PTRACE_POKETEXT, pid, address, word) == 0;
}

[[noreturn]] void RunTraced(char** argv) {
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
  }
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
  execv(argv[0], argv);
  _exit(127);
}

// Runs the program to its end; false when it could not be traced.
bool Trace(char** argv, std::map<std::uint64_t, Function>& functions,
           std::vector<const Function*>& order) {
  pid_t pid = fork();
  if (pid < 0) Fail(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) RunTraced(argv);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    std::fprintf(stderr, "first_calls: %s could not be traced\n", argv[0]);
    return false;
  }
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_EXITKILL);
  for (auto& [address, function] : functions) {
    if (!Poke(pid, address, 0xcc, &function.Saved)) {
      std::fprintf(stderr, "first_calls: %s could not be traced: no breakpoint (%s)\n", argv[0],
                   std::strerror(errno));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
  }
  // A signal the program receives is passed on to it; only the traps of
  // the breakpoints are the tracer's.
  int passOn = 0;
  while (ptrace(PTRACE_CONT, pid, nullptr, passOn) == 0 && waitpid(pid, &status, 0) == pid &&
         WIFSTOPPED(status)) {
    passOn = WSTOPSIG(status);
    if (passOn != SIGTRAP) continue;
    user_regs_struct regs;
    ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
    auto hit = functions.find(regs.rip - 1);
    if (hit == functions.end() || hit->second.Entered) continue;
    hit->second.Entered = true;
    order.push_back(&hit->second);
    Poke(pid, hit->first, hit->second.Saved, nullptr);
    regs.rip -= 1;
    ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
    passOn = 0;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "first_calls: %s ended with status %d under the trace\n", argv[0],
                 WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    std::fprintf(stderr, "first_calls: %s ended by signal %d under the trace\n", argv[0],
                 WTERMSIG(status));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_calls OUT PROGRAM [ARG]...\n");
    return 2;
  }
  std::map<std::uint64_t, Function> functions = ReadFunctions(argv[2]);
  if (functions.empty()) {
    std::fprintf(stderr, "first_calls: %s is not a static, fixed-address program\n", argv[2]);
    return 0;
  }
  std::vector<const Function*> order;
  if (!Trace(argv + 2, functions, order)) return 0;
  std::FILE* out = std::fopen(argv[1], "a");
  if (out == nullptr) Fail(std::string(argv[1]) + ": " + std::strerror(errno));
  for (const Function* function : order) std::fprintf(out, "%s\n", function->Name.c_str());
  if (std::fclose(out) != 0) Fail(std::string(argv[1]) + ": " + std::strerror(errno));
  return 0;
}
