/* Runs a command with its standard output thrown away and prints the command's peak RSS in KiB.
 * The comparison scripts start commands through it rather than from Python, whose forked child
 * would count Python's own pages. Built with -DDISCARD_STDERR it throws standard error away too. */
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: peak_rss COMMAND [ARGUMENT]...\n");
    return 2;
  }
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
#ifdef DISCARD_STDERR
    dup2(null, 2);
#endif
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  printf("%ld\n", usage.ru_maxrss);
  return 0;
}
