; BIOS serial services (INT 14h) for COM1 of a DOS door under DOSBox,
; whose own INT 14h sends nothing on its null modem. Installed resident
; before the door; the functions, registers and results are the BIOS's:
; AH=0 sets up the port (AL: speed, parity, stop and data bits), AH=1 sends
; AL, AH=2 receives into AL, AH=3 returns the status (AH line, AL modem).
; A send waits for DSR and CTS, a receive for DSR, each at most the BIOS's
; timeout for the port (0040:007Ch, in seconds here); a timeout sets bit 7
; of AH. The null modem keeps DCD up after the caller's connection is gone
; and drops only DSR and CTS, so the status reports carrier lost (no DCD)
; with DSR. Other ports go on to DOSBox's own services.
        org 100h

COM1    equ 3F8h
LCR     equ COM1 + 3
MCR     equ COM1 + 4
LSR     equ COM1 + 5
MSR     equ COM1 + 6
TICKS   equ 6Ch                         ; in the BIOS data segment 40h
TIMEOUT equ 7Ch

        jmp install

previous dd 0

services:
        cmp dx, 0
        jne .other
        cmp ah, 3
        jbe .ours
.other: jmp far [cs:previous]
.ours:  sti
        push bx
        push cx
        push dx
        push ds
        mov bx, 40h
        mov ds, bx
        cmp ah, 1
        je send
        cmp ah, 2
        je receive
        cmp ah, 3
        je status

; AH=0: divisor from AL's bits 7-5, line control from its bits 4-0.
        mov bl, al
        mov cl, 5
        shr bl, cl
        xor bh, bh
        shl bx, 1
        mov cx, [cs:divisors + bx]
        mov bl, al
        mov dx, LCR
        mov al, 80h
        out dx, al
        mov dx, COM1
        mov al, cl
        out dx, al
        inc dx
        mov al, ch
        out dx, al
        mov dx, LCR
        mov al, bl
        and al, 1Fh
        out dx, al
        mov dx, COM1 + 1                ; no interrupts
        xor al, al
        out dx, al
status: mov dx, LSR
        in al, dx
        mov ah, al
        mov dx, MSR
        in al, dx
        test al, 20h                    ; DSR
        jnz done
        and al, 7Fh                     ; no DSR, no carrier
        jmp done

send:   mov bl, al
        mov dx, MCR                     ; DTR and RTS
        mov al, 3
        out dx, al
        mov dx, MSR
        mov bh, 30h
        call wait_for
        jc .late
        mov dx, LSR
        mov bh, 20h
        call wait_for
        jc .late
        mov dx, COM1
        mov al, bl
        out dx, al
        jmp .sent
.late:  or ah, 80h
.sent:  mov al, bl
        jmp done

receive:
        mov dx, MCR                     ; DTR
        mov al, 1
        out dx, al
        mov dx, MSR
        mov bh, 20h
        call wait_for
        jc .late
        mov dx, LSR
        mov bh, 01h
        call wait_for
        jc .late
        and ah, 1Eh
        mov dx, COM1
        in al, dx
        jmp done
.late:  or ah, 80h

done:   pop ds
        pop dx
        pop cx
        pop bx
        iret

; Waits until the register at DX has the bits of BH, at most the port's
; timeout; AH is the register's last reading, CF set on a timeout.
wait_for:
        push si
        push di
        mov al, 18                      ; clock ticks in a second
        mul byte [TIMEOUT]
        mov di, ax
        mov si, [TICKS]
.again: in al, dx
        mov ah, al
        and al, bh
        cmp al, bh
        je .ready
        mov cx, [TICKS]
        sub cx, si
        cmp cx, di
        jb .again
        stc
        jmp .out
.ready: clc
.out:   pop di
        pop si
        ret

divisors dw 1047, 768, 384, 192, 96, 48, 24, 12

resident_end:

; Raises DTR and RTS as a door would, which is what has DOSBox's null
; modem connect, and gives it four clock ticks for that (it looks every
; 50 ms) before the door starts.
install:
        mov dx, MCR
        mov al, 3
        out dx, al
        xor ah, ah
        int 1Ah
        mov bx, dx
.wait:  xor ah, ah
        int 1Ah
        sub dx, bx
        cmp dx, 4
        jb .wait
        mov ax, 3514h
        int 21h
        mov [previous], bx
        mov [previous + 2], es
        mov ax, 2514h
        mov dx, services
        int 21h
        mov dx, (resident_end - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h
