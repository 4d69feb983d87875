#include "app/tavrin_main.h"

int main(int argc, char** argv)
{
    return tavrin_main(argc, argv);
}
