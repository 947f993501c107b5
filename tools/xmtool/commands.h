// The subcommands of xmtool, one file each; main.cpp lists them.
#pragma once

// Each takes the arguments after its name and returns the process exit code.
int runInfo(int argc, char** argv);
int runPlay(int argc, char** argv);
int runRender(int argc, char** argv);
