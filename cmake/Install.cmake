# Desktop integration and the shipped files, installed beside the program.
